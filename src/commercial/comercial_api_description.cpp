// What the API description says of TComercialAPI's methods: the members each write reads from its
// body, with their JSON types, and the answers.
#include "commercial/comercial_api.h"
#include "rest/answer_schemas.h"

namespace varonte::commercial {
namespace {

using rest::AnswerKind;
using rest::BodyMember;
namespace body = rest::body;
namespace answer_schemas = rest::answer_schemas;

// The README's customer, order and order status.
constexpr const char* kCustomer =
    R"({"cpf_cnpj":"11444777000242","tipo_pessoa":"J","razao_social":"MERCADO DO VALE LTDA",)"
    R"("fantasia":"MERCADO DO VALE","cep":"29055-131","endereco":"RUA ALEIXO NETTO","numero":"45",)"
    R"("codigo_empresa":1,"id_especie_cobranca":1,"codigo_agente_venda":1,"codigo_regiao_venda":1,)"
    R"("codigo_situacao_cliente":1,"id_categoria_pedido":1,"numero_tabela_preco":"10",)"
    R"("e_mail":"compras@mercadodovale.com.br"})";
// The order example sends numero_tabela_preco as the number 10, where kCustomer sends the text
// "10". This matches body::number in order_members and body::text in customer_members. Dates are
// "YYYY-MM-DD hh:mm:ss" strings for the date_time members. Its two items use unidade_venda "KG"
// and modo_embarque "B".
constexpr const char* kOrder =
    R"({"numero_pedido":"WEB-1001","codigo_empresa":1,"codigo_cliente":1,"id_categoria_pedido":1,)"
    R"("numero_tabela_preco":10,"codigo_condicao_pagamento":30,"codigo_agente_vendas":1,)"
    R"("id_especie_cobranca":1,"data_emissao":"2025-03-10 00:00:00","data_entrega":"2025-03-12 00:00:00",)"
    R"("itens":[{"codigo_produto":1001,"modo_embarque":"B","unidade_venda":"KG","quantidade":20,"valor_unitario":70},)"
    R"({"codigo_produto":1002,"modo_embarque":"B","unidade_venda":"KG","quantidade":15,"valor_unitario":55}]})";
// Uses the same numero_pedido "WEB-1001" as kOrder. situacao "F" comes with the invoice's number,
// species, series and date, the members the UpdateStatusPedido description lists as optional.
constexpr const char* kOrderStatus =
    R"({"numero_pedido":"WEB-1001","situacao":"F","numero_nf":"4521","especie_nf":"NFE","serie_nf":"1",)"
    R"("data_faturamento":"2025-03-12 16:00:00"})";

// The entity and customer members; any other member named like a field of those rows (in lower
// case) fills it too. Codes must be JSON numbers.
std::vector<BodyMember> customer_members() {
  // Shared by the AcceptCliente and UpdateCliente descriptions, so a change here shows in both.
  // The notes state rules of the customer writes; this list only describes them. Only
  // numero_tabela_preco among the codes is text, as in kCustomer.
  return {body::text("cpf_cnpj", "the customer's CPF or CNPJ"),
          body::text("tipo_pessoa", "F - Pessoa Física, J - Jurídica or E - Exterior"),
          body::text("razao_social"),
          body::text("fantasia"),
          body::text("inscricao_estadual"),
          body::text("inscricao_municipal"),
          body::text("endereco"),
          body::text("numero"),
          body::text("bairro"),
          body::text("cidade"),
          body::text("uf"),
          body::text("cep", "looked up for the city code; without a known city the entity keeps 29000-000"),
          body::text("fone"),
          body::text("e_mail", "also stored as the entity's e-mail when not empty"),
          body::text("cgc_matriz"),
          body::text("suframa"),
          body::date_time("data_validade_suframa"),
          body::number("codigo_empresa", "the company of the price table"),
          body::number("codigo_situacao_cliente"),
          body::number("codigo_agente_venda", "the sales agent linked to the customer"),
          body::number("codigo_regiao_venda"),
          body::number("id_categoria_pedido", "the customer's default order category"),
          body::text("numero_tabela_preco", "the default price table's number; absent or \"0\" for none"),
          body::number("id_especie_cobranca", "the default billing kind")};
}

// The order header members; any other member named like a field of the order row fills it too.
std::vector<BodyMember> order_members() {
  // Shared by AcceptPedidoVenda and UpdatePedidoVenda. "itens" is an array whose elements are
  // described by the nested member list, and the note on it says an update must resend every item,
  // not only the changed ones.
  return {body::text("numero_pedido", "the outside system's order number; fixed once created"),
          body::number("codigo_empresa", "fixed once created"),
          body::number("codigo_cliente", "fixed once created"),
          body::number("id_categoria_pedido", "fixed once created"),
          body::number("numero_tabela_preco", "the price table's number"),
          body::number("codigo_condicao_pagamento"),
          body::number("codigo_agente_vendas", "fixed once created"),
          body::number("id_especie_cobranca", "a billing kind allowed for the customer"),
          body::date_time("data_emissao"),
          body::date_time("data_entrega"),
          body::date_time("data_embarque"),
          body::text("pedido_cliente"),
          body::number("id_regiao_venda"),
          body::text("observacao_expedicao"),
          body::text("tipo_frete"),
          body::number("valor_frete"),
          body::text("observacao_nota"),
          body::array_of("itens",
                         {body::number("codigo_produto", "the product's code"),
                          body::text("modo_embarque", "L, B or M (stored as B)"),
                          body::text("unidade_venda", "KG sells by weight, anything else by unit"),
                          body::number("quantidade"),
                          body::number("valor_unitario")},
                         "the order's items; an update sends every item of the order")};
}

}  // namespace

// Each name here must match a method added by add_comercial_api_methods. Writes get a body member
// list and a body example with a ResponseObject answer. Reads get answer_schemas::kRows.
// argument_examples give one value per string parameter in order. UpdateCliente's {"CPF_CNPJ",
// "11444777000242"} fills AFiltro and AChave, the second being kCustomer's cpf_cnpj.
void describe_comercial_api(rest::ServiceClassBuilder builder) {
  // Only UpdateStatusPedido declares its body inline. Its numero_pedido and situacao are the only
  // members in this file wrapped in body::required.
  builder
      .describe("AcceptCliente",
                {.summary = "Creates a customer with its agent, e-mail, order category, price table and billing kind",
                 .body = customer_members(),
                 .answer = AnswerKind::ResponseObject,
                 .body_example = kCustomer})
      .describe("UpdateCliente", {.summary = "Changes an active customer found by ID_INTEGRACAO or CPF_CNPJ",
                                  .body = customer_members(),
                                  .answer = AnswerKind::ResponseObject,
                                  .body_example = kCustomer,
                                  .argument_examples = {"CPF_CNPJ", "11444777000242"}})
      .describe("CancelCliente", {.summary = "Inactivates a customer found by ID_INTEGRACAO or CPF_CNPJ",
                                  .answer = AnswerKind::ResponseObject,
                                  .argument_examples = {"CPF_CNPJ", "11444777000242"}})
      .describe("Cliente", {.summary = "The customer rows of a CPF or CNPJ, or null",
                            .answer_schema = answer_schemas::kRows,
                            .argument_examples = {"73148526000197"}})
      .describe("AcceptPedidoVenda", {.summary = "Creates a sales order with its items",
                                      .body = order_members(),
                                      .answer = AnswerKind::ResponseObject,
                                      .body_example = kOrder})
      .describe("UpdatePedidoVenda", {.summary = "Changes an order that is not cancelled, and its items",
                                      .body = order_members(),
                                      .answer = AnswerKind::ResponseObject,
                                      .body_example = kOrder,
                                      .argument_examples = {"1"}})
      .describe("CancelPedidoVenda",
                {.summary = "Cancels a sales order", .answer = AnswerKind::ResponseObject, .argument_examples = {"1"}})
      .describe("PedidoVenda", {.summary = "A sales order as a one-row array, or null",
                                .answer_schema = answer_schemas::kRows,
                                .argument_examples = {"1"}})
      .describe("UpdateStatusPedido",
                {.summary = "Reports an order as invoiced (F) or cancelled (C)",
                 .body = {body::required(body::text("numero_pedido", "the outside system's order number")),
                          body::required(body::text("situacao", "F - Faturado or C - Cancelado")),
                          body::text("numero_nf"),
                          body::text("especie_nf"),
                          body::text("serie_nf"),
                          body::date_time("data_faturamento"),
                          body::text("observacao", "written in place of the invoice's number, species and series")},
                 .answer = AnswerKind::ResponseObject,
                 .body_example = kOrderStatus})
      .describe("StatusPedido", {.summary = "The status of an order by its outside number, or null",
                                 .answer_schema = answer_schemas::kRows,
                                 .argument_examples = {"5001"}});
}

}  // namespace varonte::commercial
