/*
 * Imports carcass weighings for scheduled slaughter lots. acceptPesagemAbate loads the body's
 * "carcaca_pesagem" rows through the query Abate into the memory table tAbate and reads them back
 * through qAbate. find_lots then resolves every lot those rows name. write_weighing turns each row
 * into an insert, and close_lots closes the lots listed in "lote_abate". Each weighing's sender
 * codes pass through four Translation tables for the CNPJ from supplier_cnpj(); its summed weight
 * picks the classification. The lookup queries are members shared by all rows, so each one is
 * closed, given its parameters and reopened for every use.
 */
#include "livestock/slaughter_weighing.h"

#include <algorithm>
#include <vector>

#include "db/regional.h"
#include "livestock/container_fields.h"

namespace varonte::livestock {
namespace {

// Shape of a weighing row: the columns with their sizes, selected under the "C." alias. Because of
// "WHERE 1 = 0" the query can never give rows, only the columns the body's rows are loaded into.
db::QueryDef abate() {
  std::vector<db::FieldDef> fields = {
      required_number("ID_CARCACA_PESAGEM"), number("ID_CLASSIFICACAO_PESAGEM"), number("CARCACA1", 4),
      number("CARCACA2", 4), number("PESO1", 6, 2), number("PESO2", 6, 2), number("ID_QUALIDADE_CARCACA"),
      number("ID_TIPIFICACAO_GADO"), number("ID_LOTE_ABATE"), number("ID_ESPECIE_GADO"),
      number("ID_TIPIFICACAO_CARCACA"), number("ID_ENDERECO_ALMOXARIFADO"), text("ORIGEM", 1), number("MODIFICADO", 1),
      number("TARA", 8, 3), text("NOME_TERMINAL", 40)};
  auto columns = aliased("C.", fields);
  return container(columns, {"  FROM NORDA_PEC.CARCACA_PESAGEM C", " WHERE 1 = 0"}, std::move(fields));
}

// The same rowless pattern for the "lote_abate" rows; close_lots reads only ID_LOTE_ABATE from
// them.
db::QueryDef lote_abate() {
  return {.sql = {"SELECT l.id_lote_abate", "      ,l.data_encerramento", "      ,l.usuario_encerramento",
                  "  FROM norda_pec.lote_abate l", " WHERE 1 = 0"},
          .fields = {required_number("ID_LOTE_ABATE"), date_time("DATA_ENCERRAMENTO"), text("USUARIO_ENCERRAMENTO", 30)}};
}

// Inserts one weighing, then in a nested block sets liberado_entrada = 1 on the same id with
// replication mode enabled. The handler disables the mode before re-raising, so a failed update
// does not leave the session in that mode.
const std::vector<std::string> kInsertWeighing = {
    "BEGIN",
    "  INSERT INTO NORDA_PEC.CARCACA_PESAGEM",
    "        (ID_CARCACA_PESAGEM,",
    "         ID_CLASSIFICACAO_PESAGEM,",
    "         CARCACA1,",
    "         CARCACA2,",
    "         PESO1,",
    "         PESO2,",
    "         ID_QUALIDADE_CARCACA,",
    "         ID_TIPIFICACAO_GADO,",
    "         ID_LOTE_ABATE,",
    "         ID_ESPECIE_GADO,",
    "         ID_TIPIFICACAO_CARCACA,",
    "         ID_ENDERECO_ALMOXARIFADO,",
    "         ORIGEM,",
    "         MODIFICADO,",
    "         TARA ,",
    "         NOME_TERMINAL)",
    "    VALUES",
    "        (:ID_CARCACA_PESAGEM,",
    "         :ID_CLASSIFICACAO_PESAGEM,",
    "         :CARCACA1,",
    "         :CARCACA2,",
    "         :PESO1,",
    "         :PESO2,",
    "         :ID_QUALIDADE_CARCACA,",
    "         :ID_TIPIFICACAO_GADO,",
    "         :ID_LOTE_ABATE,",
    "         :ID_ESPECIE_GADO,",
    "         :ID_TIPIFICACAO_CARCACA,",
    "         :ID_ENDERECO_ALMOXARIFADO,",
    "         :ORIGEM,",
    "         :MODIFICADO,",
    "         :TARA,",
    "         :NOME_TERMINAL);",
    "",
    "   BEGIN",
    "     norda.pkg_rpl.enable_replication_mode;",
    "     UPDATE norda_pec.carcaca_pesagem c",
    "        SET c.liberado_entrada = 1",
    "      WHERE c.id_carcaca_pesagem = :id_carcaca_pesagem;",
    "     norda.pkg_rpl.disable_replication_mode;",
    "   EXCEPTION WHEN OTHERS THEN",
    "     norda.pkg_rpl.disable_replication_mode;",
    "     RAISE;",
    "   END;",
    "END;"};

// Closes every ERP lot whose ID_LOTE_ABATE_INTEGRA is the sender's lot id, stamping the database
// time and user. If no lot matches, nothing is updated and no error is raised.
const std::vector<std::string> kCloseLot = {"BEGIN", "   UPDATE NORDA_PEC.LOTE_ABATE",
                                            "      SET DATA_ENCERRAMENTO = SYSDATE,",
                                            "          USUARIO_ENCERRAMENTO = USER",
                                            "    WHERE ID_LOTE_ABATE_INTEGRA = :ID_LOTE_ABATE;", "END;"};

// Loops over the ERP lots linked to the sender's id. A lot released for invoicing raises -20500;
// it counts as released if either its release date or its release user is set. Otherwise the lot's
// weighings are deleted and its closing is cleared, which reopens it. The raise ends the loop at
// that lot.
const std::vector<std::string> kDeleteWeighings = {
    "BEGIN",
    "   FOR REG IN (SELECT ID_LOTE_ABATE",
    "                     ,l.data_liberacao_fat",
    "                     ,l.usuario_liberacao_fat",
    "                 FROM NORDA_PEC.LOTE_ABATE l",
    "                WHERE ID_LOTE_ABATE_INTEGRA = :ID_LOTE_ABATE) LOOP",
    "     IF ((reg.data_liberacao_fat IS NOT NULL) OR (reg.usuario_liberacao_fat is NOT NULL)) THEN",
    "        RAISE_APPLICATION_ERROR(-20500,'Exclusão das Pesagens do Abate não permitida! O Lote '||:id_lote_abate||' "
    "está liberado para faturamento!!');",
    "     END IF;",
    "     DELETE NORDA_PEC.CARCACA_PESAGEM",
    "      WHERE ID_LOTE_ABATE = REG.ID_LOTE_ABATE;",
    "",
    "     UPDATE NORDA_PEC.LOTE_ABATE",
    "        SET DATA_ENCERRAMENTO = NULL",
    "           ,USUARIO_ENCERRAMENTO = NULL",
    "      WHERE ID_LOTE_ABATE = REG.ID_LOTE_ABATE;",
    "",
    "   END LOOP;",
    "END;"};

}  // namespace

// Abate, LoteAbate and the ERP lookups run on the module's connection, while qAbate and qLoteAbate
// read the memory tables on module.local(). Each Translation gets its table, its sender-code
// column and its ERP-code column.
SlaughterWeighing::SlaughterWeighing(LivestockModule& module)
    : module_(module),
      Abate(module.connection(), abate()),
      LoteAbate(module.connection(), lote_abate()),
      qAbate(module.local(), {.sql = {"SELECT *", "  FROM tAbate"}}),
      qLoteAbate(module.local(), {.sql = {"SELECT *", "  FROM tLoteAbate"}}),
      BuscaLoteAbate(module.connection(),
                     {.sql = {"SELECT LP.ID_LINHA_PRODUCAO,", "       LP.ID_ENDERECO_ALMOXARIFADO,",
                              "       LA.ID_LOTE_ABATE,", "       OC.CODIGO_EMPRESA",
                              "  FROM NORDA_PEC.ORDEM_COMPRA_GADO OC,", "       NORDA_PEC.LOTE_ABATE LA,",
                              "       NORDA_PCP.LINHA_PRODUCAO LP",
                              " WHERE OC.ID_ORDEM_COMPRA_GADO  = LA.ID_ORDEM_COMPRA_GADO",
                              "   AND OC.ID_LINHA_PRODUCAO     = LP.ID_LINHA_PRODUCAO",
                              "   AND LA.ID_LOTE_ABATE_INTEGRA = :ID_LOTE_ABATE_INTEGRA"}}),
      VerificaAbate(module.connection(), {.sql = {"SELECT *", "  FROM NORDA_PEC.CARCACA_PESAGEM C",
                                                  " WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE"}}),
      ClassificacaoPesagem(module.connection(),
                           {.sql = {"SELECT C.ID_CLASSIFICACAO_PESAGEM,", "       C.DESCRICAO",
                                    "  FROM NORDA_PEC.CLASSIFICACAO_PESAGEM C",
                                    " WHERE ID_ESPECIE_GADO  = :ID_ESPECIE_GADO",
                                    "   AND :PESO            BETWEEN c.peso_inicial AND c.peso_final",
                                    "   AND C.ATIVO   = 1", "   AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA"}}),
      DeParaEspecies(module.connection(), "NORDA_PEC.ESPECIE_GADO_INTEGRA", "ID_ESPECIE_GADO_ORIGEM", "ID_ESPECIE_GADO"),
      DeParaQualidade(module.connection(), "NORDA_PEC.QUALIDADE_CARCACA_INTEGRA", "ID_QUALIDADE_CARCACA_ORIGEM",
                      "ID_QUALIDADE_CARCACA"),
      DeParaTipifGado(module.connection(), "NORDA_PEC.TIPIFICACAO_GADO_INTEGRA", "ID_TIPIFICACAO_GADO_ORIGEM",
                      "ID_TIPIFICACAO_GADO"),
      DeParaTipifCarcaca(module.connection(), "NORDA_PEC.TIPIFICACAO_CARCACA_INTEGRA", "ID_TIPIFICACAO_CARCACA_ORIGEM",
                         "ID_TIPIFICACAO_CARCACA"),
      InsereAbate(module.connection(), {.sql = kInsertWeighing}),
      EncerraAbate(module.connection(), {.sql = kCloseLot}),
      ApagaAbate(module.connection(), {.sql = kDeleteWeighings}) {
  // qAbate and qLoteAbate select from these tables by name on module.local(), so the tables are
  // published here, before any of those queries is opened.
  module.publish(tAbate);
  module.publish(tLoteAbate);
}

json::Value SlaughterWeighing::acceptPesagemAbate(const json::Value* json) {
  return module_.write_method(
      "Falha ao processar Pesagem do Abate ", "Pesagem do Abate processada com sucesso!", [&](ApiAnswer& answer) {
        const json::Value* weighings = array_of(json, "carcaca_pesagem");
        const json::Value* cnpj = array_of(json, "cnpj");
        const json::Value* lots = array_of(json, "lote_abate");
        // The suppliers are loaded before any row is written, because write_weighing reads
        // supplier_cnpj() for every translation.
        if (cnpj) module_.load_suppliers(answer, *cnpj);
        LivestockModule::reopen(Abate, weighings);
        if (weighings) {
          LivestockModule::CopyData(Abate, tAbate);
          qAbate.close();
          // qAbate is reopened after CopyData so it sees the rows just copied into tAbate.
          qAbate.open();
          // find_lots runs over all rows before the first write_weighing, so every lot check comes
          // before any insert of this call.
          const std::map<double, Lot> found = find_lots(answer);
          // The key is the same as_float value find_lots collected from these same rows, so at()
          // finds a Lot for each row.
          for (qAbate.first(); !qAbate.eof(); qAbate.next())
            write_weighing(answer, found.at(qAbate["ID_LOTE_ABATE"].as_float()));
        }
        // Called outside the weighings test, so the lots of "lote_abate" are closed even when the
        // body has no weighings.
        close_lots(answer, lots);
      });
}

// Each lot the weighings name must be in the schedule and not imported yet; a body without
// weighings looks up the lot 0. An imported lot answers success and stops the call.
std::map<double, SlaughterWeighing::Lot> SlaughterWeighing::find_lots(ApiAnswer& answer) {
  // Collects the distinct sender lot ids in first-seen order. For example, rows with lots 4701,
  // 4701 and 4702 give ids {4701, 4702}.
  std::vector<double> ids;
  for (qAbate.first(); !qAbate.eof(); qAbate.next()) {
    const double id = qAbate["ID_LOTE_ABATE"].as_float();
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  // An empty "carcaca_pesagem" array leaves ids empty, so lot 0 is looked up, and a missing lot 0
  // gets the same "não encontrado" message as any other lot.
  if (ids.empty()) ids.push_back(0);
  std::map<double, Lot> lots;
  for (double id : ids) {
    const std::string id_text = db::format_float(id, module_.format());
    // BuscaLoteAbate is reused for every id, so it is closed before the new parameter is set.
    BuscaLoteAbate.close();
    BuscaLoteAbate.param("ID_LOTE_ABATE_INTEGRA").set_float(id);
    BuscaLoteAbate.open();
    if (BuscaLoteAbate.is_empty()) answer.fail_with("Lote Abate " + id_text + " não encontrado na Escala!");
    // Only the current row is read: the ERP lot id, the storage address of the order's production
    // line, and the order's company.
    Lot lot{BuscaLoteAbate["ID_LOTE_ABATE"].value(), BuscaLoteAbate["ID_ENDERECO_ALMOXARIFADO"].value(),
            BuscaLoteAbate["CODIGO_EMPRESA"].value()};
    VerificaAbate.close();
    VerificaAbate.param("ID_LOTE_ABATE").set(lot.id);
    VerificaAbate.open();
    // Any weighing already on the ERP lot means it was imported. Lots earlier in this loop were
    // only looked up, so nothing has been written when Abort is thrown.
    if (!VerificaAbate.is_empty()) {
      answer.add("1", "Lote Abate " + id_text + " ja processado!");
      throw Abort();
    }
    // Keyed by the sender's id, which is what acceptPesagemAbate looks up; the Lot itself holds
    // ERP values.
    lots.emplace(id, std::move(lot));
  }
  return lots;
}

// Works on qAbate's current row. It translates the four codes, classifies the carcass by its
// weight and inserts it with the lot's ERP id and storage address.
void SlaughterWeighing::write_weighing(ApiAnswer& answer, const Lot& lot) {
  const std::string cnpj = module_.supplier_cnpj();
  // Looks up the current row's sender code in the given table for the supplier's CNPJ. A missing
  // translation is reported with the field's label and the sender code.
  auto translated = [&](Translation& translation, const char* field, const std::string& what) {
    const db::Field code = qAbate[field];
    auto erp = translation.translate(code.value(), cnpj);
    if (!erp) answer.fail_with(what + " Origem " + code.as_string() + " da Pesagem do Abate não encontrada!");
    return *erp;
  };
  const db::Value species = translated(DeParaEspecies, "ID_ESPECIE_GADO", "Espécie");
  // text() reads the row DeParaEspecies last found, so it has to be taken right after the species
  // lookup, before DeParaEspecies is queried again for the next weighing.
  const std::string species_text = DeParaEspecies.text();
  const db::Value quality = translated(DeParaQualidade, "ID_QUALIDADE_CARCACA", "Qualidade");
  const db::Value cattle_type = translated(DeParaTipifGado, "ID_TIPIFICACAO_GADO", "Tipificação Gado");
  const db::Value carcass_type = translated(DeParaTipifCarcaca, "ID_TIPIFICACAO_CARCACA", "Tipificação Carcaça");

  // The two half-carcass weights are summed. For example, PESO1 130 and PESO2 128 give 258, which
  // must fall within peso_inicial and peso_final (BETWEEN includes both ends) of an active
  // classification for the ERP species and the lot's company.
  const double weight = qAbate["PESO1"].as_float() + qAbate["PESO2"].as_float();
  ClassificacaoPesagem.close();
  ClassificacaoPesagem.param("ID_ESPECIE_GADO").set(species);
  ClassificacaoPesagem.param("CODIGO_EMPRESA").set(lot.company);
  ClassificacaoPesagem.param("PESO").set_float(weight);
  ClassificacaoPesagem.open();
  if (ClassificacaoPesagem.is_empty())
    answer.fail_with("Classificação Pesagem não localizado para a Espécie " + species_text + " e Peso " +
                     db::format_float(weight, module_.format()) + " da Pesagem do Abate!");

  protected_step(answer, "Falha ao processar Pesagem Abate ", [&] {
    db::Query& block = InsereAbate;
    // Each weighing gets a new id from the sequence; the body's id_carcaca_pesagem is not written.
    block.param("ID_CARCACA_PESAGEM").set_float(module_.Sequence("NORDA_PEC.SQ_CARCACA_PESAGEM"));
    // If several classifications cover the weight, the current row's id is taken.
    block.param("ID_CLASSIFICACAO_PESAGEM").set_float(ClassificacaoPesagem["ID_CLASSIFICACAO_PESAGEM"].as_float());
    // These columns go to the ERP unchanged, by matching parameter names. The code columns are
    // bound below from their translations.
    bind_from(block, qAbate, {"CARCACA1", "CARCACA2", "PESO1", "PESO2", "ORIGEM", "MODIFICADO", "TARA", "NOME_TERMINAL"});
    block.param("ID_QUALIDADE_CARCACA").set(quality);
    block.param("ID_TIPIFICACAO_GADO").set(cattle_type);
    block.param("ID_LOTE_ABATE").set(lot.id);
    block.param("ID_ESPECIE_GADO").set(species);
    block.param("ID_TIPIFICACAO_CARCACA").set(carcass_type);
    block.param("ID_ENDERECO_ALMOXARIFADO").set(lot.storage_address);
    block.execute();
  });
}

// Closes each lot of "lote_abate" (also when the body has no weighings).
void SlaughterWeighing::close_lots(ApiAnswer& answer, const json::Value* lots) {
  // The "lote_abate" rows take the same load path as the weighings: Abate's shape, then the memory
  // table, then the local query.
  LivestockModule::reopen(LoteAbate, lots);
  if (!lots) return;
  LivestockModule::CopyData(LoteAbate, tLoteAbate);
  qLoteAbate.close();
  qLoteAbate.open();
  for (qLoteAbate.first(); !qLoteAbate.eof(); qLoteAbate.next()) {
    protected_step(answer, "Falha ao processar Pesagem Abate ", [&] {
      // The parameter carries the sender's lot id, which kCloseLot matches against
      // ID_LOTE_ABATE_INTEGRA. Each lot runs in its own protected_step.
      EncerraAbate.param("ID_LOTE_ABATE").set(qLoteAbate["ID_LOTE_ABATE"].value());
      EncerraAbate.execute();
    });
  }
}

// delete_method hands the lambda the value of "id_lote_abate" as text.
json::Value SlaughterWeighing::updatePesagemAbate(const json::Value* json) {
  return module_.delete_method(json, "id_lote_abate", "Problemas ao excluir Pesagem do Abate - ID_LOTE_ABATE não informada",
                               "Falha ao excluir Pesagem do Abate ", "Pesagem do Abate excluida com sucesso!",
                               [&](const std::string& id) {
                                 // The text is parsed with the module's format settings. For
                                 // example, "4701" binds 4701, which kDeleteWeighings matches
                                 // against ID_LOTE_ABATE_INTEGRA.
                                 ApagaAbate.param("ID_LOTE_ABATE").set_float(db::parse_float(id, module_.format()));
                                 ApagaAbate.execute();
                               });
}

}  // namespace varonte::livestock
