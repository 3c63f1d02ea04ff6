/*
 * Carries out the four stock-movement operations on one ledger query and three lookup queries that
 * check the movement type, the store and the material. The constructor attaches after_insert and
 * before_post handlers to the ledger query: a new row gets its sequence number, movement type and
 * history text, and a posted row copies data_movimento into DATA_SALDO. Each write runs inside
 * module_.write_method, where it validates, reopens the ledger on a key, appends, edits or
 * removes, fills from the body and applies. AcceptMovimentoEstoque must position TTipoMovimentacao
 * before it appends, because the after-insert handler reads that query's current row.
 */
#include "inventory/stock_movements.h"

#include "common/converter.h"
#include "common/iso_date_time.h"
#include "common/query_pattern.h"
#include "common/request_body.h"
#include "common/response_object.h"
#include "inventory/row_values.h"

namespace varonte::inventory {
namespace {

using common::ValidationError;
using db::Key;
using db::ReadOnly;
using db::Required;
using db::Update;
using db::Where;

// data_saldo is selected twice: once aliased as the read-only DATA_MOVIMENTO that the body fills,
// and once as DATA_SALDO, which before_post sets from it. SEQUENCIAL_MATERIAL is required and
// serves as the key and where field of updates. Because updates are cached, row changes are
// written by module_.apply.
db::QueryDef movimento_estoque() {
  return {.sql = {"select especie,", "       documento,", "       data_saldo data_movimento,", "       operacao,",
                  "       codigo_almoxarifado,", "       codigo_material codigo_material,", "       quantidade,",
                  "       valor_unitario,", "       valor_total,", "       codigo_objeto_custo,",
                  "       sequencial_material,", "       data_saldo,", "       codigo_tipo_movimentacao,",
                  "       historico", " from norda_mat.conta_corrente_estoque cce"},
          .fields = {text("ESPECIE", 4), text("DOCUMENTO", 50), date_time("DATA_MOVIMENTO", ReadOnly),
                     text("OPERACAO", 1), decimal("CODIGO_ALMOXARIFADO"), decimal("CODIGO_MATERIAL"),
                     decimal("QUANTIDADE"), decimal("VALOR_UNITARIO"), decimal("VALOR_TOTAL"),
                     decimal("CODIGO_OBJETO_CUSTO", Update, 6, 0),
                     decimal("SEQUENCIAL_MATERIAL", Required | Update | Where | Key), date_time("DATA_SALDO"),
                     decimal("CODIGO_TIPO_MOVIMENTACAO"), text("HISTORICO", 500)},
          .cached_updates = true};
}

// A stored date as the read answer shows it ("yyyy-mm-dd hh:nn:ss", null for no date), so that a
// client may send back the value it read.
std::string as_read_answer_shows(const db::Field& date) {
  // Example: a stored date of 3 February 2025, 08:00 gives "2025-02-03 08:00:00". That is the form
  // kMovement uses, so a client that echoes back the value it read passes check_unchanged.
  return date.is_null() ? "null" : common::DateTimeToISOTimeStamp(date.as_date_time());
}

}  // namespace

// The lookup queries hold only their select and from; common::reopen adds the where lines and
// parameters on each use.
StockMovements::StockMovements(common::IntegrationModule& module)
    : module_(module),
      TMovimentoEstoque(module.connection(), movimento_estoque()),
      TTipoMovimentacao(module.connection(),
                        {.sql = {"select t.codigo_tipo_movimentacao", " from norda_mat.tipo_movimentacao t", ""}}),
      TAlmoxarifado(module.connection(), {.sql = {"select codigo_almoxarifado", "  from norda_mat.almoxarifado a", ""}}),
      TMaterial(module.connection(), {.sql = {"select codigo_material", "  from norda_mat.material a"}}) {
  // The handlers capture this, so a StockMovements must stay where it was built: a copy or a move
  // would leave the queries calling into the old object.
  TMovimentoEstoque.after_insert = [this](db::RowSet& row) { TMovimentoEstoqueAfterInsert(row); };
  TMovimentoEstoque.before_post = [this](db::RowSet& row) { TMovimentoEstoqueBeforePost(row); };
}

void StockMovements::TMovimentoEstoqueAfterInsert(db::RowSet& row) {
  // The number is drawn when the row is appended, which happens only after every check has passed.
  // It is the key the success answer returns.
  row["SEQUENCIAL_MATERIAL"].set_float(module_.Sequence("NORDA_MAT.SQ_CONTA_CORRENTE_ESTOQUE"));
  // This reads TTipoMovimentacao's current row, which AcceptMovimentoEstoque reopened on the type
  // for the body's especie and operacao.
  row["CODIGO_TIPO_MOVIMENTACAO"].set(TTipoMovimentacao["CODIGO_TIPO_MOVIMENTACAO"].value());
  row["HISTORICO"].set_string("Integração");
}

// The movement date given as "data_movimento" is stored in the column data_saldo.
void StockMovements::TMovimentoEstoqueBeforePost(db::RowSet& row) { copy_when_not_null(row, "DATA_MOVIMENTO", "DATA_SALDO"); }

// The checks run in order: required members, an operation of E or S, a non-empty kind, the
// movement type, non-zero store and material codes, the store row, the material row, and no
// earlier movement of the document. The first failure throws, so no row is appended.
json::Value StockMovements::AcceptMovimentoEstoque(const json::Value* jObject) {
  return module_.write_method([&] {
    using common::require_member;
    const std::string documento =
        require_member(jObject, "documento", "O campo DOCUMENTO não foi informado corretamente !").text();
    const std::string operacao =
        require_member(jObject, "operacao", "O campo OPERACAO não foi informado corretamente !").text();
    if (operacao != "E" && operacao != "S")
      throw ValidationError("Para o campo OPERACAO, deverá ser preenchido com E - Entrada ou S - Saída !");
    const std::string especie =
        require_member(jObject, "especie", "O campo ESPECIE não foi informado corretamente !").text();
    if (especie.empty()) throw ValidationError("É Necessário informar o campo ESPECIE !");

    if (!common::reopen(TTipoMovimentacao,
                        {" where t.especie_relacionada  = :especie", "  and  t.operacao             = :operacao"},
                        {{"especie", especie}, {"operacao", operacao}}))
      throw ValidationError("Tipo de Movimentação do Estoque não Cadastrada no Sistema para a Espécie e Operação !");

    const db::FormatSettings& format = module_.regional().format;
    const std::string almoxarifado = require_member(jObject, "codigo_almoxarifado",
                                                    "O campo CODIGO_ALMOXARIFADO não foi informado corretamente !")
                                         .text();
    // number_or_zero reads the text with the regional number format and yields 0 for text it
    // cannot read, so "abc" and "0" both end in the "not informed" error.
    const double codigo_almoxarifado = common::number_or_zero(almoxarifado, format);
    if (codigo_almoxarifado == 0) throw ValidationError("Código Almoxarifado não Informado !");
    const std::string material =
        require_member(jObject, "codigo_material", "O campo CODIGO_MATERIAL não foi informado corretamente !").text();
    const double codigo_material = common::number_or_zero(material, format);
    if (codigo_material == 0) throw ValidationError("Código Material não Informado !");

    if (!common::reopen(TAlmoxarifado, {" where a.codigo_almoxarifado = :codigo_almoxarifado"},
                        {{"codigo_almoxarifado", codigo_almoxarifado}}))
      throw ValidationError("Almoxarifado (" + almoxarifado + ") não cadastrado no Sistema !");
    if (!common::reopen(TMaterial, {" where a.codigo_material = :codigo_material"}, {{"codigo_material", codigo_material}}))
      throw ValidationError("Material (" + material + ") não cadastrado no Sistema !");

    // The duplicate lookup uses the codes read back from the lookup rows. It leaves the ledger
    // open on an empty result, and append then adds the new row to it.
    if (common::reopen(TMovimentoEstoque,
                       {"where cce.documento           = :documento", "  and cce.codigo_almoxarifado = :codigo_almoxarifado",
                        "  and cce.codigo_material     = :codigo_material"},
                       {{"documento", documento},
                        {"codigo_almoxarifado", TAlmoxarifado["CODIGO_ALMOXARIFADO"].value()},
                        {"codigo_material", TMaterial["CODIGO_MATERIAL"].value()}}))
      throw ValidationError("Documento " + documento + " já Cadastrado no Sistema !");

    TMovimentoEstoque.append();
    fill_row(TMovimentoEstoque, jObject);
    module_.apply(TMovimentoEstoque);
    // The sequence is read after apply, from the value the after-insert handler set.
    return common::success_response("Registro Incluido", integer_text(TMovimentoEstoque["SEQUENCIAL_MATERIAL"]));
  });
}

// The key is read with the regional format; a key that is not a number becomes 0. The result tells
// whether a row was found.
bool StockMovements::locate(const std::string& AChave) {
  return common::reopen(TMovimentoEstoque, {"where cce.sequencial_material = :sequencial_material"},
                        {{"sequencial_material", common::number_or_zero(AChave, module_.regional().format)}});
}

// A member that is present must repeat the stored value exactly, as text.
void StockMovements::check_unchanged(const json::Value* body, const char* member, const std::string& stored,
                                     const char* message) const {
  const json::Value* value = body ? body->find(member) : nullptr;
  // An absent member, or a null body, skips the check. The comparison is on exact text, so for
  // example "1.0" against a stored "1" is refused.
  if (value && value->text() != stored) throw ValidationError(message);
}

json::Value StockMovements::UpdateMovimentoEstoque(const std::string& AChave, const json::Value* jObject) {
  return module_.write_method([&] {
    // Every check runs before edit, so a refused update leaves the row unchanged.
    if (!locate(AChave)) throw ValidationError("Registro não encontrado para o ID_INTEGRACAO = " + AChave);
    check_unchanged(jObject, "data_movimento", as_read_answer_shows(TMovimentoEstoque["DATA_SALDO"]),
                    "A data do lancamento não pode ser alterada, exclua este lançamento e faça um novo !");
    check_unchanged(jObject, "operacao", TMovimentoEstoque["OPERACAO"].as_string(),
                    "Não é permitido alterar a Operação de um lançamento, exclua este lançamento e faça um novo !");
    check_unchanged(jObject, "codigo_almoxarifado", TMovimentoEstoque["CODIGO_ALMOXARIFADO"].as_string(),
                    "Não é permitido alterar o almoxarifado , exclua este lançamento e faça um novo !");
    check_unchanged(jObject, "codigo_material", TMovimentoEstoque["CODIGO_MATERIAL"].as_string(),
                    "Não é permitido alterar o material de um lançamento , exclua este lançamento e faça um novo !");
    TMovimentoEstoque.edit();
    fill_row(TMovimentoEstoque, jObject);
    module_.apply(TMovimentoEstoque);
    return common::success_response("Registro Atualizado", AChave);
  });
}

json::Value StockMovements::CancelMovimentoEstoque(const std::string& AChave) {
  return module_.write_method([&] {
    if (!locate(AChave)) throw ValidationError("Registro não encontrado para o ID_INTEGRACAO = " + AChave);
    // The located row is removed from the query and then deleted from the database when apply
    // runs.
    TMovimentoEstoque.remove();
    module_.apply(TMovimentoEstoque);
    return common::success_response("Registro Excluido", AChave);
  });
}

json::Value StockMovements::MovimentoEstoque(const std::string& AChave) {
  // locate's result is ignored here. When no row matches, the answer is whatever AsJSONArray makes
  // of the empty query, and no error is thrown.
  locate(AChave);
  return common::AsJSONArray(TMovimentoEstoque);
}

}  // namespace varonte::inventory
