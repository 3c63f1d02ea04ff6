/*
 * Imports cattle receptions sent as a JSON body into the NORDA_PEC tables, and deletes them again
 * by purchase order. acceptRecebimento loads each body array into a dataset whose SQL yields no
 * rows, copies it into a memory table, and walks the receptions through local queries over those
 * tables. For each reception it finds the ERP purchase order, then writes the weighing, the
 * reception, its items with their pens, and the producer invoices with their items. New rows take
 * ids from the ERP sequences, while the sender's ids go to the *_INTEGRA columns. BuscaDadosOCGado
 * must stay on the current reception's order while the writers run, and any failure answers "0"
 * with a prefixed message and aborts.
 */
#include "livestock/cattle_reception.h"

#include "db/regional.h"
#include "livestock/container_fields.h"

namespace varonte::livestock {
namespace {

// These definitions serve both the select columns and the field list of the reception dataset. The
// last two entries must stay ID_ORDEM_COMPRA_INTEGRACAO and DATA_ABATE, because recebimento_gado
// overwrites the last two select columns with the purchase order's.
std::vector<db::FieldDef> reception_fields() {
  return {required_number("ID_RECEBIMENTO_GADO"), date_time("DATA_EMISSAO"), text("CONFERENTE", 15),
          number("ID_PROPRIEDADE_RURAL"), number("ID_ORDEM_COMPRA_GADO"), number("ID_ENTIDADE_PROPRIETARIO"),
          text("OBSERVACAO", 512), number("ID_PESAGEM_GADO"), text("MEIO_TRANSPORTE", 2),
          number("PECUARISTA_PRINCIPAL", 1), number("KM_RECEBIMENTO"), number("KM_NEGOCIADO"),
          date_time("DATA_EMBARQUE"), date_time("DATA_CHEGADA"), text("PLACA_CAMINHAO", 8), number("VALOR_FRETE"),
          number("KM_NEGOCIADO_TERRA"), text("TEMPO_VIAGEM", 20), number("CABECAS_NEGOCIADA"), text("UF_PLACA", 2),
          text("USUARIO_FECHAMENTO", 30), date_time("DATA_FECHAMENTO"), number("ID_ORDEM_COMPRA_INTEGRACAO"),
          date_time("DATA_ABATE")};
}

// Both replaced columns are read from the joined purchase order OC instead of R. The 1 = 0
// condition means the database returns no rows, so the rows come only from the body through
// LivestockModule::reopen.
db::QueryDef recebimento_gado() {
  auto fields = reception_fields();
  auto columns = aliased("R.", fields);
  columns[columns.size() - 2] = "OC.ID_ORDEM_COMPRA_INTEGRACAO";
  columns[columns.size() - 1] = "OC.DATA_ABATE";
  return container(columns,
                   {"  FROM NORDA_PEC.RECEBIMENTO_GADO R,", "       NORDA_PEC.ORDEM_COMPRA_GADO OC",
                    " WHERE R.ID_ORDEM_COMPRA_GADO  = OC.ID_ORDEM_COMPRA_GADO", "   AND 1 = 0"},
                   std::move(fields));
}

// Follows the same pattern for the body's recebimento_item array: all columns come from I, and the
// database returns no rows.
db::QueryDef recebimento_item() {
  std::vector<db::FieldDef> fields = {required_number("ID_ITEM_RECEBIMENTO_GADO"), number("ID_ESPECIE_GADO"),
                                      number("ID_RECEBIMENTO_GADO"), number("QUANTIDADE", 6), number("ID_RACA")};
  auto columns = aliased("I.", fields);
  return container(columns,
                   {"  FROM NORDA_PEC.ITEM_RECEBIMENTO_GADO I", "      ,NORDA_PEC.RECEBIMENTO_GADO R",
                    "WHERE R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO", "  AND 1 = 0"},
                   std::move(fields));
}

// Pens are reached from the reception through their item. The insert list kPenColumns adds
// ID_LOTE_CURRAL_INTEGRA, which write_pens fills with the sender's pen id.
db::QueryDef recebimento_curral() {
  std::vector<db::FieldDef> fields = {
      required_number("ID_LOTE_ABATE_CURRAL"), number("ID_LOTE_ABATE"), number("QUANTIDADE", 6),
      number("NUMERO_CURRAL", 3), text("OBSERVACAO", 50), number("ID_ITEM_RECEBIMENTO_GADO"), text("SITUACAO", 1),
      number("QUANTIDADE_MORTO", 6), number("QUANTIDADE_REJEITADO", 6), number("RASTREADO", 1),
      number("QUANTIDADE_EMERGENCIA", 6)};
  auto columns = aliased("LC.", fields);
  return container(columns,
                   {"  FROM NORDA_PEC.LOTE_ABATE_CURRAL LC", "      ,NORDA_PEC.ITEM_RECEBIMENTO_GADO I",
                    "      ,NORDA_PEC.RECEBIMENTO_GADO R",
                    " WHERE LC.ID_ITEM_RECEBIMENTO_GADO = I.ID_ITEM_RECEBIMENTO_GADO",
                    "   AND R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO", "   AND 1 = 0"},
                   std::move(fields));
}

// Joined to the reception by ID_PESAGEM_GADO; its field names match kWeighingColumns one for one
// and in the same order.
db::QueryDef recebimento_pesagem() {
  std::vector<db::FieldDef> fields = {
      required_number("ID_PESAGEM_GADO"), number("PESO_BRUTO", 8, 3), number("PESO_LIQUIDO", 8, 3),
      text("PLACA_CAMINHAO", 8), date_time("DATA"), text("OBSERVACAO", 512), text("BALANCEIRO", 15),
      number("TARA", 8, 3), number("ID_ORDEM_COMPRA_GADO"), number("KM_RODADO", 7, 2), date_time("DATA_EMBARQUE"),
      date_time("DATA_CHEGADA"), text("MOTORISTA", 50), number("QUANTIDADE_BOVINO"), date_time("DATA_PESO_BRUTO"),
      date_time("DATA_TARA"), number("ID_PROPRIEDADE_RURAL"), text("UF_PLACA", 2), text("NOME_TERMINAL", 40)};
  auto columns = aliased("P.", fields);
  return container(columns,
                   {"  FROM NORDA_PEC.PESAGEM_GADO P,", "       NORDA_PEC.RECEBIMENTO_GADO R",
                    " WHERE R.ID_PESAGEM_GADO = P.ID_PESAGEM_GADO", "   AND 1 = 0"},
                   std::move(fields));
}

// Column lists for the insert blocks built by insert_block. kInvoiceColumns is also the select
// list of the invoice dataset, so its names must suit both uses.
const std::vector<std::string> kInvoiceColumns = {
    "ID_NOTA_FISCAL_PRODUTOR", "CODIGO_NATUREZA_OPERACAO", "ID_ORDEM_COMPRA_GADO", "ID_PROPRIEDADE_RURAL",
    "ID_ENTIDADE", "NUMERO_NOTA_FISCAL_PRODUTOR", "DATA_EMISSAO", "DATA_ENTRADA", "ALIQUOTA_ICMS", "VALOR_ICMS",
    "VALOR_TOTAL", "SERIE", "BASE_CALCULO_ICMS", "MODELO_DOCUMENTO_FISCAL", "ESPECIE", "CHAVE_ACESSO",
    "VALOR_ICMS_FRETE_REC_ORIGEM", "ID_CONTROLE_TIMBRADO", "FORMA_PAGAMENTO", "ID_RECEBIMENTO_GADO"};
const std::vector<std::string> kInvoiceItemColumns = {
    "ID_ITEM_NOTA_FISCAL_PRODUTOR", "ID_ESPECIE_GADO", "ID_NOTA_FISCAL_PRODUTOR", "QUANTIDADE", "VALOR",
    "OBSERVACAO", "BASE_CALCULO_ICMS", "ALIQUOTA_ICMS", "VALOR_ICMS"};

const std::vector<std::string> kWeighingColumns = {
    "ID_PESAGEM_GADO", "PESO_BRUTO", "PESO_LIQUIDO", "PLACA_CAMINHAO", "DATA", "OBSERVACAO", "BALANCEIRO", "TARA",
    "ID_ORDEM_COMPRA_GADO", "KM_RODADO", "DATA_EMBARQUE", "DATA_CHEGADA", "MOTORISTA", "QUANTIDADE_BOVINO",
    "DATA_PESO_BRUTO", "DATA_TARA", "ID_PROPRIEDADE_RURAL", "UF_PLACA", "NOME_TERMINAL"};
// Repeats the first 22 reception fields but leaves out the two purchase-order columns.
// ID_RECEBIMENTO_GADO_INTEGRA takes the sender's reception id instead.
const std::vector<std::string> kReceptionColumns = {
    "ID_RECEBIMENTO_GADO", "DATA_EMISSAO", "CONFERENTE", "ID_PROPRIEDADE_RURAL", "ID_ORDEM_COMPRA_GADO",
    "ID_ENTIDADE_PROPRIETARIO", "OBSERVACAO", "ID_PESAGEM_GADO", "MEIO_TRANSPORTE", "PECUARISTA_PRINCIPAL",
    "KM_RECEBIMENTO", "KM_NEGOCIADO", "DATA_EMBARQUE", "DATA_CHEGADA", "PLACA_CAMINHAO", "VALOR_FRETE",
    "KM_NEGOCIADO_TERRA", "TEMPO_VIAGEM", "CABECAS_NEGOCIADA", "UF_PLACA", "USUARIO_FECHAMENTO", "DATA_FECHAMENTO",
    "ID_RECEBIMENTO_GADO_INTEGRA"};
const std::vector<std::string> kItemColumns = {"ID_ITEM_RECEBIMENTO_GADO", "ID_ESPECIE_GADO", "ID_RECEBIMENTO_GADO",
                                               "QUANTIDADE", "ID_RACA"};
const std::vector<std::string> kPenColumns = {
    "ID_LOTE_ABATE_CURRAL", "ID_LOTE_ABATE", "QUANTIDADE", "NUMERO_CURRAL", "OBSERVACAO", "ID_ITEM_RECEBIMENTO_GADO",
    "SITUACAO", "QUANTIDADE_MORTO", "QUANTIDADE_REJEITADO", "RASTREADO", "QUANTIDADE_EMERGENCIA",
    "ID_LOTE_CURRAL_INTEGRA"};

// Deletes every reception of one purchase order together with what hangs off it, children first:
// each reception's pens, then its items, its invoice items and its invoices. The weighing ids are
// staged in norda.clausula_in while the reception rows that name them still exist, because after
// the receptions are deleted nothing in the block can find them. The weighings are deleted last,
// after the receptions that point to them.
const std::vector<std::string> kDeleteReceptions = {
    "BEGIN",
    "   FOR regRecebimento IN (SELECT *",
    "                            FROM norda_pec.recebimento_gado r",
    "                           WHERE r.id_ordem_compra_gado = :id_ordem_compra_gado) LOOP",
    "",
    "        FOR regRecebimentoItem IN (SELECT *",
    "                                     FROM norda_pec.item_recebimento_gado ir",
    "                                    WHERE ir.id_recebimento_gado = regRecebimento.id_recebimento_gado) LOOP",
    "            DELETE norda_pec.lote_abate_curral l",
    "             WHERE l.id_item_recebimento_gado = regRecebimentoItem.id_item_recebimento_gado;",
    "        END LOOP;",
    "",
    "        DELETE norda_pec.item_recebimento_gado",
    "         WHERE id_recebimento_gado = regRecebimento.id_recebimento_gado;",
    "",
    "        FOR regNPR IN (SELECT *",
    "                         FROM norda_pec.nota_fiscal_produtor n",
    "                        WHERE n.id_recebimento_gado = regRecebimento.id_recebimento_gado) LOOP",
    "            DELETE norda_pec.item_nota_fiscal_produtor",
    "             WHERE id_nota_fiscal_produtor = regNPR.id_nota_fiscal_produtor;",
    "        END LOOP;",
    "",
    "        DELETE norda_pec.nota_fiscal_produtor",
    "         WHERE id_recebimento_gado = regRecebimento.id_recebimento_gado;",
    "",
    "        INSERT INTO norda.clausula_in (chave, numero) VALUES (50, regrecebimento.id_pesagem_gado);",
    "   END LOOP;",
    "",
    "   DELETE norda_pec.recebimento_gado",
    "    WHERE id_ordem_compra_gado = :id_ordem_compra_gado;",
    "",
    "   DELETE norda_pec.pesagem_gado",
    "    WHERE id_pesagem_gado IN (SELECT numero FROM norda.clausula_in WHERE chave = 50);",
    "END;"};

// A reception's own weighing is known by the sender's id; "" when it names none.
std::string weighing_key(const db::Field& id) { return id.is_null() ? "" : id.as_string(); }

}  // namespace

// Datasets, lookups and insert blocks use module.connection(), while the qRecebimento* queries run
// on module.local() against memory tables named in their SQL. Each de-para lookup is built from a
// table, its origin column and its ERP column.
CattleReception::CattleReception(LivestockModule& module)
    : module_(module),
      RecebimentoGado(module.connection(), recebimento_gado()),
      RecebimentoItem(module.connection(), recebimento_item()),
      RecebimentoCurral(module.connection(), recebimento_curral()),
      RecebimentoPesagem(module.connection(), recebimento_pesagem()),
      RecebimentoNPR(module.connection(),
                     container(kInvoiceColumns, {"  FROM NORDA_PEC.NOTA_FISCAL_PRODUTOR NPR", " WHERE 1 = 0"})),
      RecebimentoNPRItem(module.connection(), container(aliased("I.", kInvoiceItemColumns),
                                                        {"  FROM NORDA_PEC.ITEM_NOTA_FISCAL_PRODUTOR I", " WHERE 1 = 0"})),
      qRecebimentoGado(module.local(), {.sql = {"select * from tRecebimentoGado"}}),
      qRecebimentoItem(module.local(), {.sql = {"SELECT *", "  FROM tRecebimentoItem t",
                                                " WHERE t.id_recebimento_gado = :id_recebimento_gado;"}}),
      qRecebimentoCurral(module.local(), {.sql = {"SELECT *", "  FROM tRecebimentoCurral t",
                                                  " WHERE t.id_item_recebimento_gado = :id_item_recebimento_gado;"}}),
      qRecebimentoPesagem(module.local(),
                          {.sql = {"SELECT *", "  FROM tRecebimentoPesagem t", " WHERE t.id_pesagem_gado = :id_pesagem"}}),
      qRecebimentoNPR(module.local(), {.sql = {"SELECT *", "  FROM tRecebimentoNPR t"}}),
      qRecebimentoNPRItem(module.local(), {.sql = {"SELECT *", "  FROM tRecebimentoNPRItem i",
                                                   " WHERE i.id_nota_fiscal_produtor = :id_nota_fiscal_produtor"}}),
      BuscaDadosOCGado(module.connection(), busca_dados_oc_gado()),
      DeParaEspecies(module.connection(), "NORDA_PEC.ESPECIE_GADO_INTEGRA", "ID_ESPECIE_GADO_ORIGEM", "ID_ESPECIE_GADO"),
      DeParaRaca(module.connection(), "NORDA_PEC.RACA_INTEGRA", "ID_RACA_ORIGEM", "ID_RACA"),
      InsereRecebimentoPesagem(module.connection(), {.sql = insert_block("NORDA_PEC.PESAGEM_GADO", kWeighingColumns)}),
      InsereRecebimentoGado(module.connection(), {.sql = insert_block("NORDA_PEC.RECEBIMENTO_GADO", kReceptionColumns)}),
      InsereRecebimentoItem(module.connection(), {.sql = insert_block("NORDA_PEC.ITEM_RECEBIMENTO_GADO", kItemColumns)}),
      InsereRecebimentoCurral(module.connection(), {.sql = insert_block("NORDA_PEC.LOTE_ABATE_CURRAL", kPenColumns)}),
      InsereRecebimentoNPR(module.connection(),
                           {.sql = insert_block("NORDA_PEC.NOTA_FISCAL_PRODUTOR", kInvoiceColumns)}),
      InsereRecebimentoNPRItem(module.connection(),
                               {.sql = insert_block("NORDA_PEC.ITEM_NOTA_FISCAL_PRODUTOR", kInvoiceItemColumns)}),
      ApagaRecebimento(module.connection(), {.sql = kDeleteReceptions}) {
  // Publishes the six memory tables that CopyData fills, so the local queries that name them in
  // their SQL can read their rows.
  for (db::MemoryTable* table : {&tRecebimentoGado, &tRecebimentoItem, &tRecebimentoCurral, &tRecebimentoPesagem,
                                 &tRecebimentoNPR, &tRecebimentoNPRItem})
    module.publish(*table);
}

// The two texts go to write_method as the failure prefix and the success message. Inside the
// lambda, an answer is added only through fail_with or protected_step, and both abort.
json::Value CattleReception::acceptRecebimento(const json::Value* json) {
  return module_.write_method(
      "Falha ao processar Recebimento de Animais ", "Recebimento de Animais processado com sucesso!",
      [&](ApiAnswer& answer) {
        // A missing array gives nullptr, which the checks below rely on. Items, pens and invoice
        // items are reloaded per parent row inside the loop.
        const json::Value* receptions = array_of(json, "recebimento");
        const json::Value* items = array_of(json, "recebimento_item");
        const json::Value* pens = array_of(json, "recebimento_curral");
        const json::Value* weighings = array_of(json, "recebimento_pesagens");
        const json::Value* invoices = array_of(json, "recebimento_npr");
        const json::Value* invoice_items = array_of(json, "recebimento_npr_item");
        const json::Value* cnpj = array_of(json, "cnpj");

        // Receptions, weighings and invoices are loaded once here. The purchase orders are checked
        // before anything is inserted, so a bad order aborts with nothing written.
        LivestockModule::reopen(RecebimentoGado, receptions);
        if (receptions) check_purchase_orders(answer);
        LivestockModule::reopen(RecebimentoPesagem, weighings);
        LivestockModule::reopen(RecebimentoNPR, invoices);
        // Supplier data is loaded before the loop because write_items and write_invoice_items look
        // up species and breed by module_.supplier_cnpj().
        if (cnpj) module_.load_suppliers(answer, *cnpj);
        // With no reception rows the method ends here, and the weighings and invoices are never
        // written.
        if (RecebimentoGado.is_empty()) return;

        // After the copy, closing and reopening qRecebimentoGado makes its select run over the
        // rows just put into tRecebimentoGado.
        LivestockModule::CopyData(RecebimentoGado, tRecebimentoGado);
        qRecebimentoGado.close();
        qRecebimentoGado.open();
        // Declared outside the loop so that a weighing named by several receptions maps to one ERP
        // id. It is keyed by the sender's weighing id as text.
        std::map<std::string, double> written_weighings;
        for (qRecebimentoGado.first(); !qRecebimentoGado.eof(); qRecebimentoGado.next()) {
          // Places BuscaDadosOCGado on this reception's order. write_weighings, write_reception
          // and write_invoices read the ERP order, property and owner from it, so this call must
          // come first.
          open_purchase_order(qRecebimentoGado["ID_ORDEM_COMPRA_INTEGRACAO"]);
          double weighing_id = 0;
          protected_step(answer, "Falha ao processar Recebimento Pesagem ",
                         [&] { weighing_id = write_weighings(written_weighings); });
          // The reception comes after the weighing because it stores the weighing's new id.
          double reception_id = 0;
          protected_step(answer, "Falha ao processar Recebimento Gado ",
                         [&] { reception_id = write_reception(weighing_id); });
          // The sender's reception id selects this reception's items, and the new ERP id is stored
          // in them.
          write_items(answer, items, pens, qRecebimentoGado["ID_RECEBIMENTO_GADO"].value(), reception_id);
          // The producer's invoices name no reception: they go with the first one.
          if (!RecebimentoNPR.is_empty()) write_invoices(answer, invoice_items, reception_id);
        }
      });
}

// Every reception's own purchase order must exist and slaughter on the reception's date.
void CattleReception::check_purchase_orders(ApiAnswer& answer) {
  // Stops at the first failing order, since fail_with throws Abort; the receptions after it are
  // not checked.
  const db::FormatSettings& format = module_.format();
  for (RecebimentoGado.first(); !RecebimentoGado.eof(); RecebimentoGado.next()) {
    const db::Field order = RecebimentoGado["ID_ORDEM_COMPRA_INTEGRACAO"];
    open_purchase_order(order);
    // The order id in the messages is the float formatted with the module's format settings.
    const std::string id = db::format_float(order.as_float(), format);
    if (BuscaDadosOCGado.is_empty()) answer.fail_with("Ordem de Compra de Gado " + id + " não encontrada!");
    const db::Field sent = RecebimentoGado["DATA_ABATE"];
    const db::Field stored = BuscaDadosOCGado["DATA_ABATE"];
    // Compares the raw values, so a null date on one side and a date on the other also counts as
    // divergent.
    if (sent.value() != stored.value()) {
      // A null date shows as empty text in the message.
      auto date = [&](const db::Field& f) { return f.is_null() ? std::string() : db::format_date(f.as_date_time(), format); };
      answer.fail_with("Ordem de Compra de Gado " + id + " com Data de Abate Divergente! Origem: " + date(sent) +
                       " Destino: " + date(stored));
    }
  }
}

// Closes first so that the next open runs the lookup with the new order id, which is bound as a
// float.
void CattleReception::open_purchase_order(const db::Field& order_id) {
  BuscaDadosOCGado.close();
  BuscaDadosOCGado.param("ID_ORDEM_COMPRA_INTEGRACAO").set_float(order_id.as_float());
  BuscaDadosOCGado.open();
}

// Writes the weighing the current reception names and answers its ERP id (0 when the body has
// none for it). A weighing shared by several receptions is written once.
double CattleReception::write_weighings(std::map<std::string, double>& written) {
  // The copy is repeated on every call while the body has weighings.
  if (!RecebimentoPesagem.is_empty()) LivestockModule::CopyData(RecebimentoPesagem, tRecebimentoPesagem);
  if (!tRecebimentoPesagem.active()) return 0;  // the body has no weighings
  const std::string key = weighing_key(qRecebimentoGado["ID_PESAGEM_GADO"]);
  // A weighing already written for an earlier reception returns its id without a second insert.
  if (auto found = written.find(key); found != written.end()) return found->second;
  double weighing_id = 0;
  qRecebimentoPesagem.close();
  // Selects the body's weighing rows by the sender's id. Each matching row gets its own sequence
  // value and insert, and the last id written is the one returned.
  qRecebimentoPesagem.param("ID_PESAGEM").set(qRecebimentoGado["ID_PESAGEM_GADO"].value());
  qRecebimentoPesagem.open();
  for (qRecebimentoPesagem.first(); !qRecebimentoPesagem.eof(); qRecebimentoPesagem.next()) {
    weighing_id = module_.Sequence("NORDA_PEC.SQ_PESAGEM_GADO");
    InsereRecebimentoPesagem.param("ID_PESAGEM_GADO").set_float(weighing_id);
    bind_from(InsereRecebimentoPesagem, qRecebimentoPesagem,
              {"PESO_BRUTO", "PESO_LIQUIDO", "PLACA_CAMINHAO", "DATA", "OBSERVACAO", "BALANCEIRO", "TARA", "KM_RODADO",
               "DATA_EMBARQUE", "DATA_CHEGADA", "MOTORISTA", "QUANTIDADE_BOVINO", "DATA_PESO_BRUTO", "DATA_TARA",
               "UF_PLACA", "NOME_TERMINAL"});
    // The order and the rural property come from the ERP purchase order, not from the body.
    bind_from(InsereRecebimentoPesagem, BuscaDadosOCGado, {"ID_ORDEM_COMPRA_GADO", "ID_PROPRIEDADE_RURAL"});
    InsereRecebimentoPesagem.execute();
  }
  // Only a written weighing is remembered, so a key with no matching row is looked up again for
  // each reception and gives 0 every time.
  if (weighing_id != 0) written[key] = weighing_id;
  return weighing_id;
}

// Inserts the reception under a new sequence id. Property, order and owner entity come from the
// ERP purchase order, and a reception without a weighing stores 0 as ID_PESAGEM_GADO.
double CattleReception::write_reception(double weighing_id) {
  const double reception_id = module_.Sequence("NORDA_PEC.SQ_RECEBIMENTO_GADO");
  db::Query& block = InsereRecebimentoGado;
  block.param("ID_RECEBIMENTO_GADO").set_float(reception_id);
  for (const char* column : {"ID_PROPRIEDADE_RURAL", "ID_ORDEM_COMPRA_GADO", "ID_ENTIDADE_PROPRIETARIO"})
    block.param(column).set_float(BuscaDadosOCGado[column].as_float());
  block.param("ID_PESAGEM_GADO").set_float(weighing_id);
  bind_from(block, qRecebimentoGado,
            {"DATA_EMISSAO", "CONFERENTE", "OBSERVACAO", "MEIO_TRANSPORTE", "PECUARISTA_PRINCIPAL", "KM_RECEBIMENTO",
             "KM_NEGOCIADO", "DATA_EMBARQUE", "DATA_CHEGADA", "PLACA_CAMINHAO", "VALOR_FRETE", "KM_NEGOCIADO_TERRA",
             "TEMPO_VIAGEM", "CABECAS_NEGOCIADA", "UF_PLACA", "USUARIO_FECHAMENTO", "DATA_FECHAMENTO"});
  // The sender's own reception id is kept in the _INTEGRA column.
  block.param("ID_RECEBIMENTO_GADO_INTEGRA").set(qRecebimentoGado["ID_RECEBIMENTO_GADO"].value());
  block.execute();
  return reception_id;
}

// Reloads the whole recebimento_item array for each reception, then keeps only the rows whose
// sender reception id matches `reception`.
void CattleReception::write_items(ApiAnswer& answer, const json::Value* items, const json::Value* pens,
                                  const db::Value& reception, double reception_id) {
  LivestockModule::reopen(RecebimentoItem, items);
  // When there are no items, nothing is written for this reception, pens included.
  if (RecebimentoItem.is_empty()) return;
  LivestockModule::CopyData(RecebimentoItem, tRecebimentoItem);
  qRecebimentoItem.close();
  qRecebimentoItem.param("id_recebimento_gado").set(reception);
  qRecebimentoItem.open();
  for (qRecebimentoItem.first(); !qRecebimentoItem.eof(); qRecebimentoItem.next()) {
    const db::Field species = qRecebimentoItem["ID_ESPECIE_GADO"];
    const db::Field breed = qRecebimentoItem["ID_RACA"];
    // Species and breed go through the de-para tables for the current supplier's CNPJ. An unmapped
    // one aborts with its own message before any sequence value is taken.
    const std::string cnpj = module_.supplier_cnpj();
    auto erp_species = DeParaEspecies.translate(species.value(), cnpj);
    if (!erp_species) answer.fail_with("Espécie Origem " + species.as_string() + " do Recebimento não encontrada!");
    auto erp_breed = DeParaRaca.translate(breed.value(), cnpj);
    if (!erp_breed) answer.fail_with("Raça Origem " + breed.as_string() + " do Recebimento não encontrada!");
    double item_id = 0;
    protected_step(answer, "Falha ao processar Recebimento Item ", [&] {
      item_id = module_.Sequence("NORDA_PEC.SQ_ITEM_RECEBIMENTO_GADO");
      InsereRecebimentoItem.param("ID_ITEM_RECEBIMENTO_GADO").set_float(item_id);
      InsereRecebimentoItem.param("ID_ESPECIE_GADO").set(*erp_species);
      InsereRecebimentoItem.param("ID_RECEBIMENTO_GADO").set_float(reception_id);
      InsereRecebimentoItem.param("QUANTIDADE").set(qRecebimentoItem["QUANTIDADE"].value());
      InsereRecebimentoItem.param("ID_RACA").set(*erp_breed);
      InsereRecebimentoItem.execute();
    });
    // Pens are written right after their item, while qRecebimentoItem still stands on it, because
    // write_pens filters by that row's sender item id.
    write_pens(answer, pens, item_id);
  }
}

// Reloads the full pen array for each item and keeps the pens whose sender item id matches the
// current item row. Each pen gets a new sequence id and the new item id.
void CattleReception::write_pens(ApiAnswer& answer, const json::Value* pens, double item_id) {
  LivestockModule::reopen(RecebimentoCurral, pens);
  if (RecebimentoCurral.is_empty()) return;
  LivestockModule::CopyData(RecebimentoCurral, tRecebimentoCurral);
  qRecebimentoCurral.close();
  qRecebimentoCurral.param("id_item_recebimento_gado").set(qRecebimentoItem["ID_ITEM_RECEBIMENTO_GADO"].value());
  qRecebimentoCurral.open();
  for (qRecebimentoCurral.first(); !qRecebimentoCurral.eof(); qRecebimentoCurral.next()) {
    protected_step(answer, "Falha ao processar Recebimento Curral ", [&] {
      db::Query& block = InsereRecebimentoCurral;
      block.param("ID_LOTE_ABATE_CURRAL").set_float(module_.Sequence("NORDA_PEC.SQ_LOTE_ABATE_CURRAL"));
      block.param("ID_LOTE_ABATE").clear();  // the slaughter schedule gives the pen its lot
      bind_from(block, qRecebimentoCurral,
                {"QUANTIDADE", "NUMERO_CURRAL", "OBSERVACAO", "SITUACAO", "QUANTIDADE_MORTO", "QUANTIDADE_REJEITADO",
                 "RASTREADO", "QUANTIDADE_EMERGENCIA"});
      block.param("ID_ITEM_RECEBIMENTO_GADO").set_float(item_id);
      // The sender's pen id is kept in ID_LOTE_CURRAL_INTEGRA.
      block.param("ID_LOTE_CURRAL_INTEGRA").set(qRecebimentoCurral["ID_LOTE_ABATE_CURRAL"].value());
      block.execute();
    });
  }
}

// Copies the invoice array loaded in acceptRecebimento and inserts each invoice row under a new
// sequence id. Order and property come from BuscaDadosOCGado, the entity is the order's owner, and
// reception_id links the invoice to the reception just written.
void CattleReception::write_invoices(ApiAnswer& answer, const json::Value* invoice_items, double reception_id) {
  LivestockModule::CopyData(RecebimentoNPR, tRecebimentoNPR);
  qRecebimentoNPR.close();
  qRecebimentoNPR.open();
  for (qRecebimentoNPR.first(); !qRecebimentoNPR.eof(); qRecebimentoNPR.next()) {
    double invoice_id = 0;
    protected_step(answer, "Falha ao processar Recebimento NPR ", [&] {
      db::Query& block = InsereRecebimentoNPR;
      invoice_id = module_.Sequence("NORDA_PEC.SQ_NOTA_FISCAL_PRODUTOR");
      block.param("ID_NOTA_FISCAL_PRODUTOR").set_float(invoice_id);
      bind_from(block, qRecebimentoNPR,
                {"CODIGO_NATUREZA_OPERACAO", "NUMERO_NOTA_FISCAL_PRODUTOR", "DATA_EMISSAO", "DATA_ENTRADA",
                 "ALIQUOTA_ICMS", "VALOR_ICMS", "VALOR_TOTAL", "SERIE", "BASE_CALCULO_ICMS", "MODELO_DOCUMENTO_FISCAL",
                 "ESPECIE", "CHAVE_ACESSO", "VALOR_ICMS_FRETE_REC_ORIGEM", "ID_CONTROLE_TIMBRADO", "FORMA_PAGAMENTO"});
      bind_from(block, BuscaDadosOCGado, {"ID_ORDEM_COMPRA_GADO", "ID_PROPRIEDADE_RURAL"});
      block.param("ID_ENTIDADE").set(BuscaDadosOCGado["ID_ENTIDADE_PROPRIETARIO"].value());
      block.param("ID_RECEBIMENTO_GADO").set_float(reception_id);
      block.execute();
    });
    // The invoice items follow each invoice while qRecebimentoNPR still stands on it.
    write_invoice_items(answer, invoice_items, invoice_id);
  }
}

// Reloads the item array for each invoice and keeps the items of the current invoice by its sender
// id. Species are translated the same way as for reception items.
void CattleReception::write_invoice_items(ApiAnswer& answer, const json::Value* invoice_items, double invoice_id) {
  LivestockModule::reopen(RecebimentoNPRItem, invoice_items);
  if (RecebimentoNPRItem.is_empty()) return;
  LivestockModule::CopyData(RecebimentoNPRItem, tRecebimentoNPRItem);
  qRecebimentoNPRItem.close();
  qRecebimentoNPRItem.param("id_nota_fiscal_produtor").set(qRecebimentoNPR["ID_NOTA_FISCAL_PRODUTOR"].value());
  qRecebimentoNPRItem.open();
  for (qRecebimentoNPRItem.first(); !qRecebimentoNPRItem.eof(); qRecebimentoNPRItem.next()) {
    const db::Field species = qRecebimentoNPRItem["ID_ESPECIE_GADO"];
    auto erp_species = DeParaEspecies.translate(species.value(), module_.supplier_cnpj());
    if (!erp_species) answer.fail_with("Espécie Origem " + species.as_string() + " do Item da NPR não encontrada!");
    protected_step(answer, "Falha ao processar Recebimento NPR Item ", [&] {
      db::Query& block = InsereRecebimentoNPRItem;
      block.param("ID_ITEM_NOTA_FISCAL_PRODUTOR").set_float(module_.Sequence("NORDA_PEC.SQ_ITEM_NOTA_FISCAL_PRODUTOR"));
      block.param("ID_ESPECIE_GADO").set(*erp_species);
      block.param("ID_NOTA_FISCAL_PRODUTOR").set_float(invoice_id);
      // QUANTIDADE and VALOR are bound as floats converted from the body's fields; the other
      // columns go through bind_from.
      for (const char* column : {"QUANTIDADE", "VALOR"})
        block.param(column).set_float(qRecebimentoNPRItem[column].as_float());
      bind_from(block, qRecebimentoNPRItem, {"OBSERVACAO", "BASE_CALCULO_ICMS", "ALIQUOTA_ICMS", "VALOR_ICMS"});
      block.execute();
    });
  }
}

// Deletes by the body's id_ordem_compra_gado, read through delete_method together with the
// missing-id message, the failure prefix and the success text. The id is parsed with the module's
// number format and bound to the PL/SQL block, which matches it against the receptions' order id.
json::Value CattleReception::updateRecebimento(const json::Value* json) {
  return module_.delete_method(
      json, "id_ordem_compra_gado", "Problemas ao excluir Recebimento de Animais - ID da Ordem de Compra não informado",
      "Falha ao excluir Recebimento de Animais ", "Recebimento de Animais excluido com sucesso!",
      [&](const std::string& id) {
        ApagaRecebimento.param("id_ordem_compra_gado").set_float(db::parse_float(id, module_.format()));
        ApagaRecebimento.execute();
      });
}

}  // namespace varonte::livestock
