// What the API description says of TProducaoAPI's methods: the members each write reads from its
// body, with their JSON types, and the answers. Every value is read as text and converted, so a
// number sent as a JSON string is accepted too.
#include "production/producao_api.h"

namespace varonte::production {
namespace {

using rest::AnswerKind;
using rest::BodyMember;
namespace body = rest::body;

// Dates travel as text. The description gives the accepted layouts: the date alone, or the date
// followed by hours and minutes, or by hours, minutes and seconds.
BodyMember date(std::string name) {
  return body::text(std::move(name), "yyyy-MM-dd, optionally followed by \" hh:mm\" or \" hh:mm:ss\"");
}

// A number read from the member's text: a JSON number or a text holding one (decimals with a point).
BodyMember number(std::string name, std::string description = "") {
  // The description defaults to empty, which is how most number members are declared below.
  return body::text_or_number(std::move(name), std::move(description));
}

// The README's calls on the demo data.
constexpr const char* kSlaughterWeighing =
    R"({"cnpj_industria":"60.491.735/0001-97","id_linha_producao":1,"data_abate":"2025-01-15",)"
    R"("SIF":"1234","cnpj_produtor":"38.572.619/0001-43","lote_abate":1,"sequencia_abate":2,)"
    R"("banda":"A","codigo_especie":"101","codigo_raca":"1","codigo_destino":"1",)"
    R"("codigo_tipificacao":"2","codigo_qualidade":"1","codigo_idade":"3","reclassificar":0,)"
    R"("peso_liquido_carcaca":131.2,"data_producao":"2025-01-15 09:30:00",)"
    R"("serial_etiqueta_TR":"ETQ-TR-000003","serial_etiqueta_DT":"ETQ-DT-000003",)"
    R"("serial_etiqueta_PA":"ETQ-PA-000003","peso_liquido_tr":66.1,"peso_liquido_dt":50.6,)"
    R"("peso_liquido_pa":14.5,"codigo_produto_tr":"TR01","codigo_produto_dt":"DT01",)"
    R"("codigo_produto_pa":"PA01"})";
// Example body for updateConsumoMP. Its members match the body list declared for that method.
constexpr const char* kConsumption =
    R"({"id_linha_producao":2,"serial_etiqueta":"000000000101","codigo_produto":"SV-2001",)"
    R"("quantidade":1,"peso_liquido":65.5,"data_consumo":"2025-01-16 08:00:00"})";
// Example body for updateItemProduzido. quantidade is left out, which the description reads as 1.
// The weights agree: peso_bruto 19 minus tara 0.6 gives peso_liquido 18.4.
constexpr const char* kProducedItem =
    R"({"id_linha_producao":2,"numero_op":"77","serial_etiqueta":"000000000202","codigo_produto":"SV-1001",)"
    R"("pecas":1,"peso_bruto":19,"tara":0.6,"peso_liquido":18.4,"data_producao":"2025-01-16 10:30:00",)"
    R"("data_validade":"2025-03-17"})";
// Example body for updateExpedicaoPedido with a single label in etiquetas_lidas, carrying the five
// members listed for the array's items.
constexpr const char* kShipping =
    R"({"codigo_empresa":1,"numero_pedido_origem":"PV-1","numero_pedido_varonte":5001,)"
    R"("etiquetas_lidas":[{"serial_etiqueta":"000000000201","codigo_produto":"SV-1001",)"
    R"("quantidade":1,"peso_bruto":19,"peso_liquido":18.4}]})";
// Example body for updatePesagemConferencia, weighing one piece label of a band given by line,
// slaughter date, sequence and band.
constexpr const char* kConferenceWeighing =
    R"({"id_linha_producao":1,"data_abate":"2025-01-15","sequencia_abate":1,"banda":"A",)"
    R"("serial_etiqueta":"ETQ-TR-000001","peso_liquido":65.1,"data_pesagem":"2025-01-16 07:00:00"})";

// Body members of updatePesagemAbate in the order the description shows them. The TR, DT and PA
// groups each name one of the band's three piece labels, with its serial, net weight and product
// code. In the example, the piece weights add up to the carcass weight: 66.1 + 50.6 + 14.5 =
// 131.2.
std::vector<BodyMember> slaughter_weighing() {
  // The CNPJ and the industry's codes are declared as text; the codes are the industry's own and
  // are translated, as their descriptions say.
  return {body::text("cnpj_industria", "the industry's CNPJ, with or without punctuation"),
          number("id_linha_producao"),
          date("data_abate"),
          body::text("SIF"),
          body::text("cnpj_produtor"),
          number("lote_abate"),
          number("sequencia_abate"),
          body::text("banda", "A or B"),
          body::text("codigo_especie", "the industry's own code, translated"),
          body::text("codigo_raca", "the industry's own code, translated"),
          body::text("codigo_destino", "the industry's own code, translated"),
          body::text("codigo_tipificacao", "the industry's own code, translated"),
          body::text("codigo_qualidade", "the industry's own code, translated"),
          body::text("codigo_idade", "the industry's own code, translated"),
          number("reclassificar", "1 reclassifies an animal already weighed"),
          number("peso_liquido_carcaca"),
          date("data_producao"),
          body::text("serial_etiqueta_TR"),
          body::text("serial_etiqueta_DT"),
          body::text("serial_etiqueta_PA"),
          number("peso_liquido_tr", "above zero"),
          number("peso_liquido_dt", "above zero"),
          number("peso_liquido_pa", "above zero"),
          body::text("codigo_produto_tr"),
          body::text("codigo_produto_dt"),
          body::text("codigo_produto_pa")};
}

}  // namespace

// Each describe names a method declared in add_producao_api_methods. Every answer is a
// LoggedRecord. Write methods get a body list and a body example; cancel methods get argument
// examples in parameter order.
void describe_producao_api(rest::ServiceClassBuilder builder) {
  builder
      .describe("updatePesagemAbate",
                {.summary = "Records the weighing of one band of a slaughtered animal with its three piece labels",
                 .body = slaughter_weighing(),
                 .answer = AnswerKind::LoggedRecord,
                 .body_example = kSlaughterWeighing})
      .describe("cancelPesagemAbate", {.summary = "Reverses the weighing of a band",
                                       .answer = AnswerKind::LoggedRecord,
                                       .argument_examples = {"1", "2025-01-15", "2", "A"}})
      .describe("updateConsumoMP",
                {.summary = "Consumes a raw-material label by the line's active production order",
                 .body = {number("id_linha_producao"), body::text("serial_etiqueta"), body::text("codigo_produto"),
                          number("quantidade"), number("peso_liquido"), date("data_consumo")},
                 .answer = AnswerKind::LoggedRecord,
                 .body_example = kConsumption})
      .describe("cancelConsumoMP", {.summary = "Makes a consumed label available again",
                                    .answer = AnswerKind::LoggedRecord,
                                    .argument_examples = {"000000000101"}})
      .describe("updateItemProduzido",
                {.summary = "Records a produced item of a production order",
                 .body = {number("id_linha_producao"), body::text("numero_op"), body::text("serial_etiqueta"),
                          body::text("codigo_produto"), number("pecas"), number("quantidade", "1 when absent"),
                          number("peso_bruto"), number("tara"), number("peso_liquido"), date("data_producao"),
                          date("data_validade")},
                 .answer = AnswerKind::LoggedRecord,
                 .body_example = kProducedItem})
      .describe("cancelItemProduzido", {.summary = "Removes a produced item",
                                        .answer = AnswerKind::LoggedRecord,
                                        .argument_examples = {"000000000202"}})
      .describe("updateExpedicaoPedido",
                {.summary = "Ships the labels read for a sales order",
                 .body = {number("codigo_empresa"), body::text("numero_pedido_origem"),
                          number("numero_pedido_varonte", "the ERP's order number"),
                          body::array_of("etiquetas_lidas",
                                         {body::text("serial_etiqueta"), body::text("codigo_produto"), number("quantidade"),
                                          number("peso_bruto"), number("peso_liquido")},
                                         "the labels read")},
                 .answer = AnswerKind::LoggedRecord,
                 .body_example = kShipping})
      .describe("cancelExpedicaoPedido", {.summary = "Takes back the whole shipment of an order not invoiced",
                                          .answer = AnswerKind::LoggedRecord,
                                          .argument_examples = {"5001"}})
      .describe("updatePesagemConferencia",
                {.summary = "Records a conference weighing of a piece label",
                 .body = {number("id_linha_producao"), date("data_abate"), number("sequencia_abate"), body::text("banda"),
                          body::text("serial_etiqueta"), number("peso_liquido"), date("data_pesagem")},
                 .answer = AnswerKind::LoggedRecord,
                 .body_example = kConferenceWeighing})
      .describe("cancelPesagemConferencia", {.summary = "Removes every conference weighing of a label",
                                             .answer = AnswerKind::LoggedRecord,
                                             .argument_examples = {"ETQ-TR-000001"}});
}

}  // namespace varonte::production
