// What the API description says of TEstoqueAPI's methods: the members each write reads from its
// body, with their JSON types, and the answers.
#include "inventory/estoque_api.h"
#include "rest/answer_schemas.h"

namespace varonte::inventory {
namespace {

using rest::AnswerKind;
using rest::BodyMember;
namespace body = rest::body;
namespace answer_schemas = rest::answer_schemas;

// The README's movement and supplier.
constexpr const char* kMovement =
    R"({"documento":"NF-9001","operacao":"E","especie":"NF","codigo_almoxarifado":1,"codigo_material":1,)"
    R"("quantidade":250,"valor_unitario":2,"valor_total":500,"data_movimento":"2025-02-03 08:00:00"})";
// The cpf_cnpj in this example body is also the key in the argument examples of UpdateFornecedor,
// CancelFornecedor and Fornecedor, so all the supplier examples speak of one supplier.
constexpr const char* kSupplier =
    R"({"cpf_cnpj":"11444777000161","propriedade_rural":"0","razao_social":"EMBALAGENS DO VALE LTDA",)"
    R"("fantasia":"EMBALAGENS DO VALE","tipo_pessoa":"J","codigo_banco":1,"numero_conta":"12345",)"
    R"("e_mail":"vendas@embalagensdovale.com.br"})";

// Both movement writes describe this one list. A list member absent from kMovement, such as
// codigo_objeto_custo, is still described but does not appear in the example body.
std::vector<BodyMember> movement_members() {
  // The hint for operacao matches AcceptMovimentoEstoque, which refuses any value other than E or
  // S. data_movimento is a date_time in the same "yyyy-mm-dd hh:nn:ss" form the read answer shows,
  // and that form is what UpdateMovimentoEstoque compares against.
  return {body::text("documento"),
          body::text("operacao", "E - Entrada ou S - Saída"),
          body::text("especie", "the document kind, e.g. NF"),
          body::number("codigo_almoxarifado"),
          body::number("codigo_material"),
          body::number("quantidade"),
          body::number("valor_unitario"),
          body::number("valor_total"),
          body::number("codigo_objeto_custo"),
          body::date_time("data_movimento")};
}

// The entity, supplier, e-mail and rural property members; any other member named like a field
// of those rows (in lower case) fills it too.
std::vector<BodyMember> supplier_members() {
  // propriedade_rural chooses between the two kinds of record: "0" describes an ordinary supplier,
  // any other text a rural property, which then also takes cnpj_proprietario. The nested produtor
  // object carries the rancher data.
  return {body::text("cpf_cnpj", "the supplier's CPF or CNPJ; for a rural property, the property's CNPJ"),
          body::text("propriedade_rural", "\"0\" for an ordinary supplier, other text for a rural property"),
          body::text("razao_social"),
          body::text("fantasia"),
          body::text("tipo_pessoa", "F - Pessoa Física, J - Jurídica or E - Exterior"),
          body::text("inscricao_estadual"),
          body::text("inscricao_municipal"),
          body::text("endereco"),
          body::text("numero"),
          body::text("bairro"),
          body::text("cidade"),
          body::text("uf"),
          body::text("cep"),
          body::text("fone"),
          body::text("e_mail"),
          body::number("codigo_banco"),
          body::text("numero_conta", "agency and account digits come from the ERP's account"),
          body::text("cnpj_proprietario", "rural property: the owning rancher's CPF or CNPJ"),
          body::object("produtor",
                       {body::text("cpf_cnpj"), body::number("destaca_funrural"), body::number("nr_lote_inicial"),
                        body::number("nr_lote_final")},
                       "the supplier is also a cattle rancher")};
}

}  // namespace

// Each describe call is keyed by a method name declared in add_estoque_api_methods. Write methods
// answer a ResponseObject, while the two reads give an answer_schema of rows instead.
// argument_examples hold one value per string parameter, in parameter order.
void describe_estoque_api(rest::ServiceClassBuilder builder) {
  // The movement example key "1" is an AChave that locate reads as a number and compares with
  // SEQUENCIAL_MATERIAL. In UpdateFornecedor and CancelFornecedor, "CPF_CNPJ" fills AFiltro and
  // the number that follows fills AChave.
  builder
      .describe("AcceptMovimentoEstoque", {.summary = "Enters a stock movement",
                                           .body = movement_members(),
                                           .answer = AnswerKind::ResponseObject,
                                           .body_example = kMovement})
      .describe("UpdateMovimentoEstoque",
                {.summary = "Changes a stock movement; date, operation, store and material stay",
                 .body = movement_members(),
                 .answer = AnswerKind::ResponseObject,
                 .body_example = kMovement,
                 .argument_examples = {"1"}})
      .describe("CancelMovimentoEstoque",
                {.summary = "Removes a stock movement", .answer = AnswerKind::ResponseObject, .argument_examples = {"1"}})
      .describe("MovimentoEstoque", {.summary = "A stock movement as a one-row array, or null",
                                     .answer_schema = answer_schemas::kRows,
                                     .argument_examples = {"1"}})
      .describe("AcceptFornecedor", {.summary = "Creates a supplier (with rancher data) or a rural property",
                                     .body = supplier_members(),
                                     .answer = AnswerKind::ResponseObject,
                                     .body_example = kSupplier})
      .describe("UpdateFornecedor", {.summary = "Changes a supplier found by ID_INTEGRACAO or CPF_CNPJ",
                                     .body = supplier_members(),
                                     .answer = AnswerKind::ResponseObject,
                                     .body_example = kSupplier,
                                     .argument_examples = {"CPF_CNPJ", "11444777000161"}})
      .describe("CancelFornecedor", {.summary = "Deactivates a supplier found by ID_INTEGRACAO or CPF_CNPJ",
                                     .answer = AnswerKind::ResponseObject,
                                     .argument_examples = {"CPF_CNPJ", "11444777000161"}})
      .describe("Fornecedor",
                {.summary = "The supplier rows of a CNPJ", .answer_schema = answer_schemas::kRows, .argument_examples = {"11444777000161"}});
}

}  // namespace varonte::inventory
