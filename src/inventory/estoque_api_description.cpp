// What the API description says of TEstoqueAPI's methods: the members each write reads from its
// body, with their JSON types, and the answers.
#include "inventory/estoque_api.h"

namespace varonte::inventory {
namespace {

using rest::AnswerKind;
using rest::BodyMember;
namespace body = rest::body;

std::vector<BodyMember> movement_members() {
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

void describe_estoque_api(rest::ServiceClassBuilder builder) {
  builder
      .describe("AcceptMovimentoEstoque", {"Enters a stock movement", movement_members(), AnswerKind::ResponseObject})
      .describe("UpdateMovimentoEstoque",
                {"Changes a stock movement; date, operation, store and material stay", movement_members(),
                 AnswerKind::ResponseObject})
      .describe("CancelMovimentoEstoque", {"Removes a stock movement", {}, AnswerKind::ResponseObject})
      .describe("MovimentoEstoque", {"A stock movement as a one-row array, or null", {}, AnswerKind::Value})
      .describe("AcceptFornecedor",
                {"Creates a supplier (with rancher data) or a rural property", supplier_members(),
                 AnswerKind::ResponseObject})
      .describe("UpdateFornecedor",
                {"Changes a supplier found by ID_INTEGRACAO or CPF_CNPJ", supplier_members(), AnswerKind::ResponseObject})
      .describe("CancelFornecedor", {"Deactivates a supplier found by ID_INTEGRACAO or CPF_CNPJ", {}, AnswerKind::ResponseObject})
      .describe("Fornecedor", {"The supplier rows of a CNPJ", {}, AnswerKind::Value});
}

}  // namespace varonte::inventory
