// What the API description says of TProducaoAPI's methods: the members each write reads from its
// body, with their JSON types, and the answers. Every value is read as text and converted, so a
// number sent as a JSON string is accepted too.
#include "production/producao_api.h"

namespace varonte::production {
namespace {

using rest::AnswerKind;
using rest::BodyMember;
namespace body = rest::body;

BodyMember date(std::string name) {
  return body::text(std::move(name), "yyyy-MM-dd, optionally followed by \" hh:mm\" or \" hh:mm:ss\"");
}

std::vector<BodyMember> slaughter_weighing() {
  return {body::text("cnpj_industria", "the industry's CNPJ, with or without punctuation"),
          body::integer("id_linha_producao"),
          date("data_abate"),
          body::text("SIF"),
          body::text("cnpj_produtor"),
          body::integer("lote_abate"),
          body::integer("sequencia_abate"),
          body::text("banda", "A or B"),
          body::text("codigo_especie", "the industry's own code, translated"),
          body::text("codigo_raca", "the industry's own code, translated"),
          body::text("codigo_destino", "the industry's own code, translated"),
          body::text("codigo_tipificacao", "the industry's own code, translated"),
          body::text("codigo_qualidade", "the industry's own code, translated"),
          body::text("codigo_idade", "the industry's own code, translated"),
          body::integer("reclassificar", "1 reclassifies an animal already weighed"),
          body::number("peso_liquido_carcaca"),
          date("data_producao"),
          body::text("serial_etiqueta_TR"),
          body::text("serial_etiqueta_DT"),
          body::text("serial_etiqueta_PA"),
          body::number("peso_liquido_tr", "above zero"),
          body::number("peso_liquido_dt", "above zero"),
          body::number("peso_liquido_pa", "above zero"),
          body::text("codigo_produto_tr"),
          body::text("codigo_produto_dt"),
          body::text("codigo_produto_pa")};
}

}  // namespace

void describe_producao_api(rest::ServiceClassBuilder builder) {
  builder
      .describe("updatePesagemAbate",
                {"Records the weighing of one band of a slaughtered animal with its three piece labels",
                 slaughter_weighing(), AnswerKind::LoggedRecord})
      .describe("cancelPesagemAbate", {"Reverses the weighing of a band", {}, AnswerKind::LoggedRecord})
      .describe("updateConsumoMP",
                {"Consumes a raw-material label by the line's active production order",
                 {body::integer("id_linha_producao"), body::text("serial_etiqueta"), body::text("codigo_produto"),
                  body::integer("quantidade"), body::number("peso_liquido"), date("data_consumo")},
                 AnswerKind::LoggedRecord})
      .describe("cancelConsumoMP", {"Makes a consumed label available again", {}, AnswerKind::LoggedRecord})
      .describe("updateItemProduzido",
                {"Records a produced item of a production order",
                 {body::integer("id_linha_producao"), body::text("numero_op"), body::text("serial_etiqueta"),
                  body::text("codigo_produto"), body::integer("pecas"), body::integer("quantidade", "1 when absent"),
                  body::number("peso_bruto"), body::number("tara"), body::number("peso_liquido"),
                  date("data_producao"), date("data_validade")},
                 AnswerKind::LoggedRecord})
      .describe("cancelItemProduzido", {"Removes a produced item", {}, AnswerKind::LoggedRecord})
      .describe("updateExpedicaoPedido",
                {"Ships the labels read for a sales order",
                 {body::integer("codigo_empresa"), body::text("numero_pedido_origem"),
                  body::integer("numero_pedido_varonte", "the ERP's order number"),
                  body::array_of("etiquetas_lidas",
                                 {body::text("serial_etiqueta"), body::text("codigo_produto"), body::integer("quantidade"),
                                  body::number("peso_bruto"), body::number("peso_liquido")},
                                 "the labels read")},
                 AnswerKind::LoggedRecord})
      .describe("cancelExpedicaoPedido", {"Takes back the whole shipment of an order not invoiced", {}, AnswerKind::LoggedRecord})
      .describe("updatePesagemConferencia",
                {"Records a conference weighing of a piece label",
                 {body::integer("id_linha_producao"), date("data_abate"), body::integer("sequencia_abate"), body::text("banda"),
                  body::text("serial_etiqueta"), body::number("peso_liquido"), date("data_pesagem")},
                 AnswerKind::LoggedRecord})
      .describe("cancelPesagemConferencia",
                {"Removes every conference weighing of a label", {}, AnswerKind::LoggedRecord});
}

}  // namespace varonte::production
