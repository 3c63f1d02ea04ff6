/*
 * Posts and removes journal entries and answers the ledger's three reference lists, through seven
 * queries on the module's connection. A post first validates the whole body: the company, each
 * line's analytic origin and code, and each line's account, looked up in the chart by short code.
 * It then appends and applies the header, then appends and applies each line in turn. The row
 * hooks wired in the constructor take ids from sequences, link each line to the header's current
 * row and turn short codes into internal ids before posting. A cancel opens only origin-99 entries
 * and removes budget rows, lines, the late-posting record and the header, children first.
 */
#include "fiscal/accounting_entries.h"

#include "common/converter.h"
#include "common/request_body.h"
#include "common/response_object.h"
#include "fiscal/field_list.h"
#include "fiscal/fiscal_values.h"
#include "fiscal/row_handlers.h"

namespace varonte::fiscal {
namespace {

using common::ValidationError;



}  // namespace

// Each query's sql is a list of clause strings that sql_add extends. The header selects
// id_historico again as codigo_historico, and the line selects codigo_conta_contabil again as
// conta_contabil, so the body's short codes land in columns of their own and the before-post hooks
// write the internal ids. The four edited queries keep cached updates, which this class writes
// through module_.apply.
AccountingEntries::AccountingEntries(FiscalModule& module)
    : module_(module),
      TLancamentoContabil(
          module.connection(),
          {.sql = {"select id_lancamento_contabil, id_historico, id_historico codigo_historico, codigo_empresa, data, "
                   "documento, complemento, origem, data_criacao, usuario_criacao, sequencial_dia, valor, "
                   "id_encerramento_exercicio, data_alteracao, usuario_alteracao, codigo_empresa_origem, "
                   "id_integracao_contabil, sub_origem, operacao from norda_fis.lancamento_contabil"},
           .fields = field_list("id_lancamento_contabil:NK id_historico:N codigo_empresa:N data:D documento:T "
                                "complemento:T origem:N data_criacao:D usuario_criacao:T sequencial_dia:N valor:N "
                                "id_encerramento_exercicio:N data_alteracao:D usuario_alteracao:T "
                                "codigo_empresa_origem:N id_integracao_contabil:N sub_origem:T operacao:T "
                                "codigo_historico:N-"),
           .cached_updates = true}),
      TItemLancamentoContabil(
          module.connection(),
          {.sql = {"select id_item_lancamento, codigo_conta_contabil, codigo_conta_contabil conta_contabil, id_filial, "
                   "to_char(codigo_objeto_custo)codigo_objeto_custo, id_lancamento_contabil, tipo, valor, "
                   "origem_analitica, to_char(codigo_analitico)codigo_analitico, id_filial_origem, "
                   "valor_moeda_estrangeira, data_cambio, valor_cambio, codigo_conta_origem, complemento from "
                   "norda_fis.item_lancamento_contabil"},
           .fields = field_list("id_item_lancamento:NK codigo_conta_contabil:N conta_contabil:N- id_filial:N "
                                "codigo_objeto_custo:T id_lancamento_contabil:N tipo:T valor:N origem_analitica:T "
                                "id_filial_origem:N valor_moeda_estrangeira:N data_cambio:D valor_cambio:N "
                                "codigo_conta_origem:N complemento:T codigo_analitico:T"),
           .cached_updates = true}),
      TItemLancamentoContabilCorrenteOrcamento(
          module.connection(),
          {.sql = {"select id_conta_corrente_orcamento, data, codigo_objeto_custo from norda_ger.conta_corrente_orcamento",
                   "where id_item_lancamento = :id_item_lancamento"},
           .fields = field_list("id_conta_corrente_orcamento:NK data:D codigo_objeto_custo:N"),
           .cached_updates = true}),
      TLancamentoExtemporaneo(
          module.connection(),
          {.sql = {"select id_lancamento_extemporaneo, id_apuracao_contabil, id_lancamento_contabil from "
                   "norda_fis.lancamento_extemporaneo",
                   "where id_lancamento_contabil = :id_lancamento_contabil"},
           .fields = field_list("id_lancamento_extemporaneo:NK id_apuracao_contabil:N id_lancamento_contabil:N"),
           .cached_updates = true}),
      THistoricoContabil(module.connection(),
                         {.sql = {"select hist.codigo_historico \"codigo_historico\", hist.descricao \"descricao\", "
                                  "to_char(hist.data_alteracao,'yyyy/mm/dd hh24:mi:ss') \"data_alteracao\" from "
                                  "norda_fis.historico hist order by hist.codigo_historico"},
                          .fields = {common::decimal("codigo_historico", db::ReadOnly, 4),
                                     common::text("descricao", 100, db::ReadOnly),
                                     common::text("data_alteracao", 19, db::ReadOnly)}}),
      TObjetoCusto(module.connection(),
                   {.sql = {"select obj_custo.codigo_objeto_custo \"codigo_objeto_custo\", obj_custo.descricao "
                            "\"descricao\", to_char(nvl(obj_custo.data_alteracao, obj_custo.data_criacao),'yyyy/mm/dd "
                            "hh24:mi:ss') \"data_alteracao\" from norda_ger.objeto_custo obj_custo order by "
                            "obj_custo.codigo_objeto_custo"}}),
      TPlanoContas(module.connection(),
                   {.sql = {"select plano_conta.codigo_empresa \"codigo_empresa\", plano_conta.conta \"codigo_reduzido\", "
                            "plano_conta.classificacao \"classificacao\", plano_conta.descricao \"descricao\", case when "
                            "norda_fis.pkg_conta_contabil.possui_filhos(plano_conta.codigo_conta_contabil) = 1 then 'S' "
                            "else 'A' end \"natureza\", case plano_conta.origem_analitica when 'B' then 'DAB' when 'C' "
                            "then 'DAC' when 'F' then 'DAF' when 'L' then 'AC' when 'R' then 'AF' else '' end "
                            "\"origem_analitica\", plano_conta.possui_centro_custo \"requer_objeto_custo\", "
                            "to_char(nvl(plano_conta.data_alteracao, plano_conta.data_criacao), 'yyyy/mm/dd "
                            "hh24:mi:ss') \"data_alteracao\" from norda_fis.conta_contabil plano_conta"}}) {
  // The after_insert hooks give a new row its generated id and defaults; the before_post hooks
  // translate short codes into ids just before the row is posted.
  TLancamentoContabil.after_insert = [this](db::RowSet& row) { TLancamentoContabilAfterInsert(row); };
  TLancamentoContabil.before_post = [this](db::RowSet& row) { TLancamentoContabilBeforePost(row); };
  TItemLancamentoContabil.after_insert = [this](db::RowSet& row) { TItemLancamentoContabilAfterInsert(row); };
  TItemLancamentoContabil.before_post = [this](db::RowSet& row) { TItemLancamentoContabilBeforePost(row); };
}

json::Value AccountingEntries::AcceptLancamentoContabil(const json::Value* jObject) {
  return module_.frame().write_method([&] {
    // A null body is read as an empty object, which ValidaLancamentoContabil then refuses for
    // lacking codigo_empresa.
    static const json::Value no_entry = json::Value::object();
    const json::Value& entry = jObject ? as_object(*jObject) : no_entry;
    TLancamentoContabil.close();
    // The condition 1 = 2 matches no row, so opening yields an empty set with the table's columns,
    // ready for append without reading existing entries.
    TLancamentoContabil.sql_add("where 1 = 2");
    TLancamentoContabil.open();
    // Validation runs before append, so a refused body leaves no header row; it covers every line
    // too, except the complemento length checked below.
    ValidaLancamentoContabil(entry);
    // The append runs TLancamentoContabilAfterInsert, which takes the next id from
    // norda_fis.sq_lancamento_contabil and sets origem 99, operacao N and the change stamp before
    // the JSON members are copied in.
    TLancamentoContabil.append();
    common::RecordFromJSONObject(TLancamentoContabil, entry);
    // The header is applied before any line, because each line's after-insert hook copies the id
    // from TLancamentoContabil's current row.
    module_.apply(TLancamentoContabil);

    if (const json::Value* itens = entry.find("itens")) {
      TItemLancamentoContabil.close();
      // The where clause is added once, outside the loop; each pass only reopens the empty set
      // before appending one line.
      TItemLancamentoContabil.sql_add("where 1 = 2");
      for (const json::Value& element : as_array(*itens).items()) {
        const json::Value& line = as_object(element);
        // A complemento over 100 UTF-8 characters (not bytes) stops the call here, after the
        // header and any earlier lines have already been applied in this call.
        if (line.find("complemento") && !is_empty_json_string(line, "complemento") &&
            utf8_length(text_of(line, "complemento")) > 100)
          throw ValidationError("O Campo \"complemento\" não pode ser maior que 100 caracteres.");
        TItemLancamentoContabil.close();
        TItemLancamentoContabil.open();
        TItemLancamentoContabil.append();
        common::RecordFromJSONObject(TItemLancamentoContabil, line);
        // Each line is applied on its own; its before-post hook resolves codigo_analitico and
        // conta_contabil, using the header's codigo_empresa.
        module_.apply(TItemLancamentoContabil);
      }
    }
    return common::success_response(
        "Registro Incluido", decimal_text(TLancamentoContabil["id_lancamento_contabil"].as_float(), module_.format()));
  });
}

void AccountingEntries::ValidaLancamentoContabil(const json::Value& entry) {
  // The company names the accounts of every line; an entry without it is refused by name.
  if (!entry.find("codigo_empresa")) throw ValidationError("É Necessário Informar a codigo_empresa !");
  const std::string codigo_empresa = text_of(entry, "codigo_empresa");
  const json::Value* itens = entry.find("itens");
  if (!itens) return;
  // The flag makes the two parameter clauses be added to the chart query at most once for this
  // object.
  if (!account_lines_added_) {
    TPlanoContas.close();
    TPlanoContas.sql_add("where plano_conta.conta = :conta");
    TPlanoContas.sql_add("and plano_conta.codigo_empresa = :codigo_empresa");
    account_lines_added_ = true;
  }
  // Every line is checked before anything is written; the first failing line ends the call.
  for (const json::Value& line : as_array(*itens).items()) validate_line(as_object(line), codigo_empresa);
}

void AccountingEntries::validate_line(const json::Value& line, const std::string& codigo_empresa) {
  // An absent or empty origem_analitica skips the analytic checks; otherwise it must be DAB, DAC
  // or DAF, and codigo_analitico must be non-empty.
  if (line.find("origem_analitica") && !is_empty_json_string(line, "origem_analitica")) {
    const std::string origem = text_of(line, "origem_analitica");
    if (origem != "DAB" && origem != "DAC" && origem != "DAF")
      throw ValidationError("Código analítico " + origem + ", não é um código válido");
    const std::string codigo = text_of(line, "codigo_analitico");
    if (codigo.empty())
      throw ValidationError("Não informado o código analítico para o lançamento contábil de Origem ");
    // DAB codes are bank account numbers, and a missing account throws inside
    // localizaContaCorrente. DAC and DAF codes are CNPJs whose lookup answers 0 when no customer
    // or supplier has them; the message then names a customer for either origin.
    if (origem == "DAB") localizaContaCorrente(codigo);
    else if (LocalizaCodigoAnalitico(origem, codigo) == 0)
      throw ValidationError("Não existe cliente cadastrado com o CNPJ: " + codigo + " contido no codigo analitico");
  }
  // The chart query is reopened for each line with the short code and the company, both converted
  // by strict_number.
  if (line.find("conta_contabil") && !is_empty_json_string(line, "conta_contabil")) {
    const std::string conta = text_of(line, "conta_contabil");
    TPlanoContas.close();
    TPlanoContas.param("conta").set_float(strict_number(conta, module_.format()));
    TPlanoContas.param("codigo_empresa").set_float(strict_number(codigo_empresa, module_.format()));
    TPlanoContas.open();
    if (TPlanoContas.is_empty()) throw ValidationError("Contas Contábil " + conta + ", não é uma conta válida");
    // requer_objeto_custo is the chart's possui_centro_custo column; a value of 1 demands a
    // codigo_objeto_custo in the line.
    if (TPlanoContas["requer_objeto_custo"].as_float() == 1 && !informed(line, "codigo_objeto_custo"))
      throw ValidationError("Conta Contábil " + conta + ", requer objeto de custo e o mesmo não foi informado");
    // natureza is 'S' when pkg_conta_contabil.possui_filhos reports children, so only accounts
    // without children ('A') take postings.
    if (TPlanoContas["natureza"].as_string() == "S")
      throw ValidationError("Conta Contábil " + conta + ", não é uma conta analítica");
  }
}

// Turns the body's standard-description code into the table's id_historico; the header's
// before-post hook calls it.
double AccountingEntries::LocalizaHistorico(double codigo_historico) {
  auto row = module_.context().lookup(
      "select id_historico from norda_fis.historico where codigo_historico = :codigo_historico",
      {{"codigo_historico", codigo_historico}});
  if (row->is_empty())
    throw ValidationError("Codigo_Historico \"" + decimal_text(codigo_historico, module_.format()) +
                          "\" não existe no Varonte!");
  return row->field("id_historico").as_float();
}

// Maps a chart short code within one company to its codigo_conta_contabil, e.g. short code 201 of
// company 1 to that account's internal code; an unknown pair throws, naming both numbers.
double AccountingEntries::RetornaCodigoContaContabil(double conta, double codigo_empresa) {
  auto row = module_.context().lookup(
      "select p.codigo_conta_contabil from norda_fis.conta_contabil p where p.conta = :conta and p.codigo_empresa = "
      ":codigo_empresa",
      {{"conta", conta}, {"codigo_empresa", codigo_empresa}});
  if (row->is_empty())
    throw ValidationError("Código reduzido \"" + decimal_text(conta, module_.format()) +
                          "\" não localizado para a empresa \"" + decimal_text(codigo_empresa, module_.format()) +
                          "\" ou não existe no Varonte!");
  return row->field("codigo_conta_contabil").as_float();
}

// Only DAC and DAF are looked up. Any other origin, DAB or blank included, answers the code itself
// read leniently as a number, e.g. "12345" gives 12345.
double AccountingEntries::LocalizaCodigoAnalitico(const std::string& origem, const std::string& codigo) {
  if (origem != "DAC" && origem != "DAF") return lenient_number(codigo, module_.format());
  // Both halves of the union bind the same :cgc, and :tipo lets only the half for the given origin
  // return rows. Supplier codes come back under the name codigo_cliente; 0 stands for not found.
  auto row = module_.context().lookup(
      "select codigo_cliente from norda_fin.cliente where cgc = :cgc and :tipo = 'DAC' union all select "
      "codigo_fornecedor codigo_cliente from norda_mat.fornecedor where cgc = :cgc and :tipo = 'DAF'",
      {{"cgc", codigo}, {"tipo", origem}});
  return row->is_empty() ? 0 : row->field("codigo_cliente").as_float();
}

// Only checks that the bank account exists; nothing from the row is kept.
void AccountingEntries::localizaContaCorrente(const std::string& numero_conta) {
  auto row = module_.context().lookup(
      "select c.sequencial_conta_corrente, c.codigo_conta_contabil, c.numero_conta from norda_fin.conta_corrente c "
      "where c.numero_conta = :numero_conta",
      {{"numero_conta", lenient_number(numero_conta, module_.format())}});
  if (row->is_empty())
    throw ValidationError("Conta Corrente não localizada com o número " + numero_conta + " vindo no código analítico!");
}

// The id comes from the sequence when the row is appended, before any body member fills it; origem
// 99 marks the entries that CancelLancamentoContabil may remove.
void AccountingEntries::TLancamentoContabilAfterInsert(db::RowSet& row) {
  row["id_lancamento_contabil"].set_float(module_.Sequence("norda_fis.sq_lancamento_contabil"));
  row["operacao"].set_string("N");
  row["data_alteracao"].set_date_time(db::local_now());
  row["origem"].set_float(99);
  row["usuario_alteracao"].set_string("VARONTE_API");
}

// A null codigo_historico leaves id_historico as it is.
void AccountingEntries::TLancamentoContabilBeforePost(db::RowSet& row) {
  if (!row["codigo_historico"].is_null())
    row["id_historico"].set_float(LocalizaHistorico(row["codigo_historico"].as_float()));
}

// Links the line to the header through the header query's current row, which must already hold the
// applied entry.
void AccountingEntries::TItemLancamentoContabilAfterInsert(db::RowSet& row) {
  row["id_item_lancamento"].set_float(module_.Sequence("norda_fis.sq_item_lancamento_contabil"));
  row["id_lancamento_contabil"].set(TLancamentoContabil["id_lancamento_contabil"].value());
}

// The lookup runs again at post time so that the stored code is the resolved one. A DAF line with
// a supplier's CNPJ stores that supplier's code as text, a DAB line stores its account number, and
// a result of 0 clears the column.
void AccountingEntries::TItemLancamentoContabilBeforePost(db::RowSet& row) {
  const double analytic = row["codigo_analitico"].is_null()
                              ? 0
                              : LocalizaCodigoAnalitico(row["origem_analitica"].as_string(),
                                                        row["codigo_analitico"].as_string());
  if (analytic == 0) row["codigo_analitico"].clear();
  else row["codigo_analitico"].set_string(decimal_text(analytic, module_.format()));
  // A blank origin is stored as "."; the analytic lookup above has already run with the blank
  // value.
  if (trimmed(row["origem_analitica"].as_string()).empty()) row["origem_analitica"].set_string(".");
  // The short code becomes the internal account id, using the company of the header's current row.
  if (!row["conta_contabil"].is_null())
    row["codigo_conta_contabil"].set_float(RetornaCodigoContaContabil(row["conta_contabil"].as_float(),
                                                                      TLancamentoContabil["codigo_empresa"].as_float()));
}

json::Value AccountingEntries::CancelLancamentoContabil(const std::string& AChave) {
  // write_method is asked to start its transaction before the handler. The origem 99 clause makes
  // entries posted by other means look not found.
  return module_.frame().write_method(common::TransactionStart::BeforeHandler, [&] {
    TLancamentoContabil.close();
    TLancamentoContabil.sql_add("where id_lancamento_contabil = :id_lancamento_contabil");
    TLancamentoContabil.sql_add("and origem = 99");
    TLancamentoContabil.param("id_lancamento_contabil").set_float(lenient_number(AChave, module_.format()));
    TLancamentoContabil.open();
    if (TLancamentoContabil.is_empty())
      throw ValidationError("Registro não encontrado para o ID_INTEGRACAO = " + AChave);
    const db::Value entry = TLancamentoContabil["id_lancamento_contabil"].value();

    TItemLancamentoContabil.close();
    TItemLancamentoContabil.sql_add("where id_lancamento_contabil = :id_lancamento_contabil");
    TItemLancamentoContabil.param("id_lancamento_contabil").set(entry);
    TItemLancamentoContabil.open();
    // Each pass removes the first remaining line, so the loop ends when the set is empty. Before
    // that line goes, its budget rows are found by id_item_lancamento, deleted and applied.
    while (!TItemLancamentoContabil.is_empty()) {
      TItemLancamentoContabil.first();
      TItemLancamentoContabilCorrenteOrcamento.close();
      TItemLancamentoContabilCorrenteOrcamento.param("id_item_lancamento")
          .set(TItemLancamentoContabil["id_item_lancamento"].value());
      TItemLancamentoContabilCorrenteOrcamento.open();
      delete_all(TItemLancamentoContabilCorrenteOrcamento);
      module_.apply(TItemLancamentoContabilCorrenteOrcamento);
      TItemLancamentoContabil.remove();
    }
    // The lines and their budget rows are applied before the header is removed, so no line is left
    // holding a removed entry's id.
    module_.apply(TItemLancamentoContabil);

    TLancamentoExtemporaneo.close();
    TLancamentoExtemporaneo.param("id_lancamento_contabil").set(entry);
    TLancamentoExtemporaneo.open();
    // When a late-posting record exists, only the current row is removed.
    if (!TLancamentoExtemporaneo.is_empty()) {
      TLancamentoExtemporaneo.remove();
      module_.apply(TLancamentoExtemporaneo);
    }
    TLancamentoContabil.remove();
    module_.apply(TLancamentoContabil);
    return common::success_response("Registro Excluido", AChave);
  });
}

// Each list reopens its query and answers all its rows as a JSON array.
json::Value AccountingEntries::HistoricoContabil() {
  THistoricoContabil.close();
  THistoricoContabil.open();
  return common::AsJSONArray(THistoricoContabil);
}

json::Value AccountingEntries::ObjetoCusto() {
  TObjetoCusto.close();
  TObjetoCusto.open();
  return common::AsJSONArray(TObjetoCusto);
}

json::Value AccountingEntries::PlanoContas(const std::string& AChave) {
  TPlanoContas.close();
  TPlanoContas.sql_add("where plano_conta.codigo_empresa = :codigo_empresa");
  TPlanoContas.sql_add("order by plano_conta.classificacao");
  // The key is the company code, converted by strict_number; the chart comes ordered by
  // classification.
  TPlanoContas.param("codigo_empresa").set_float(strict_number(AChave, module_.format()));
  TPlanoContas.open();
  return common::AsJSONArray(TPlanoContas);
}

}  // namespace varonte::fiscal
