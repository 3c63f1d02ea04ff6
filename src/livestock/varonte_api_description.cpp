// What the API description says of TVaronteApi's methods: the arrays each write reads from its
// body with the members of their rows and the JSON types, and the answers. The sender's ids only
// link the rows of one body.
#include "livestock/varonte_api.h"

namespace varonte::livestock {
namespace {

using rest::AnswerKind;
using rest::BodyMember;
namespace body = rest::body;

BodyMember sender() {
  return body::array_of("cnpj", {body::text("cnpj", "the sender's CNPJ")},
                        "one row: whose translation tables turn the sender's codes into the ERP's");
}

std::vector<BodyMember> reception() {
  return {body::array_of("recebimento",
                         {body::number("id_recebimento_gado"), body::number("id_ordem_compra_integracao", "the purchase order"),
                          body::date_time("data_abate"), body::date_time("data_emissao"), body::text("conferente"),
                          body::number("id_pesagem_gado", "the truck weighing of recebimento_pesagens"),
                          body::number("cabecas_negociada"), body::text("observacao"), body::text("meio_transporte"),
                          body::number("km_recebimento"), body::number("km_negociado"), body::date_time("data_embarque"),
                          body::date_time("data_chegada"), body::text("placa_caminhao"), body::text("uf_placa"),
                          body::number("valor_frete")},
                         "the receptions"),
          body::array_of("recebimento_pesagens",
                         {body::number("id_pesagem_gado"), body::number("peso_bruto"), body::number("tara"),
                          body::number("peso_liquido"), body::text("placa_caminhao"), body::date_time("data"),
                          body::text("balanceiro"), body::text("motorista"), body::number("quantidade_bovino")},
                         "the truck weighings"),
          body::array_of("recebimento_item",
                         {body::number("id_item_recebimento_gado"), body::number("id_recebimento_gado"),
                          body::number("id_especie_gado", "the sender's species code"),
                          body::number("id_raca", "the sender's breed code"), body::number("quantidade")},
                         "the animals of each reception by species and breed"),
          body::array_of("recebimento_curral",
                         {body::number("id_lote_abate_curral"), body::number("id_item_recebimento_gado"),
                          body::number("numero_curral"), body::number("quantidade"), body::text("situacao"),
                          body::number("quantidade_morto"), body::number("quantidade_rejeitado"),
                          body::number("quantidade_emergencia"), body::text("observacao")},
                         "the pens of each item"),
          body::array_of("recebimento_npr",
                         {body::number("id_nota_fiscal_produtor"), body::number("numero_nota_fiscal_produtor"),
                          body::text("serie"), body::text("especie"), body::text("chave_acesso"),
                          body::date_time("data_emissao"), body::date_time("data_entrada"), body::number("valor_total"),
                          body::number("base_calculo_icms"), body::number("aliquota_icms"), body::number("valor_icms")},
                         "the producer's invoices"),
          body::array_of("recebimento_npr_item",
                         {body::number("id_item_nota_fiscal_produtor"), body::number("id_nota_fiscal_produtor"),
                          body::number("id_especie_gado"), body::number("quantidade"), body::number("valor")},
                         "the invoices' items"),
          sender()};
}

std::vector<BodyMember> schedule() {
  return {body::array_of("lote_abate",
                         {body::number("id_lote_abate"), body::date_time("data"),
                          body::number("sequencia"), body::number("numero_lote"),
                          body::number("id_ordem_compra_integracao", "the purchase order"), body::number("integral"),
                          body::text("situacao_lote"), body::number("rastreado")},
                         "the lots of one slaughter date, which replace that date's lots"),
          body::array_of("lote_abate_curral", {body::number("id_lote_abate_curral"), body::number("id_lote_abate")},
                         "the received pens each lot takes")};
}

std::vector<BodyMember> weighing() {
  return {body::array_of("carcaca_pesagem",
                         {body::number("id_carcaca_pesagem"), body::number("id_lote_abate"), body::number("carcaca1"),
                          body::number("carcaca2"), body::number("peso1"), body::number("peso2"),
                          body::number("id_especie_gado", "the sender's code"),
                          body::number("id_qualidade_carcaca", "the sender's code"),
                          body::number("id_tipificacao_gado", "the sender's code"),
                          body::number("id_tipificacao_carcaca", "the sender's code"), body::text("origem"),
                          body::number("modificado"), body::number("tara")},
                         "the carcass weighings"),
          body::array_of("lote_abate", {body::number("id_lote_abate")}, "the lot weighed, closed afterwards"),
          sender()};
}

}  // namespace

void describe_varonte_api(rest::ServiceClassBuilder builder) {
  builder
      .describe("acceptRecebimento",
                {"Writes cattle receptions with their weighings, items, pens and producer's invoices", reception(),
                 AnswerKind::ResultStatus})
      .describe("updateRecebimento",
                {"Deletes every reception of a purchase order",
                 {body::number("id_ordem_compra_gado", "the purchase order")}, AnswerKind::ResultStatus})
      .describe("Recebimento", {"Answers \"Ola\"", {}, AnswerKind::Value})
      .describe("acceptEscalaAbate", {"Writes the slaughter schedule of a date", schedule(), AnswerKind::ResultStatus})
      .describe("updateEscalaAbate",
                {"Deletes the slaughter schedule of a date",
                 {body::text("data_abate", "yyyy-mm-dd or dd/mm/yyyy")}, AnswerKind::ResultStatus})
      .describe("EscalaAbate", {"Answers \"Escala Abate\"", {}, AnswerKind::Value})
      .describe("acceptPesagemAbate",
                {"Imports the carcass weighings of a lot once and closes the lot", weighing(), AnswerKind::ResultStatus})
      .describe("updatePesagemAbate",
                {"Deletes a lot's carcass weighings and reopens it unless released for invoicing",
                 {body::number("id_lote_abate")}, AnswerKind::ResultStatus})
      .describe("PesagemAbate", {"Answers \"Pesagem Abate\"", {}, AnswerKind::Value});
}

}  // namespace varonte::livestock
