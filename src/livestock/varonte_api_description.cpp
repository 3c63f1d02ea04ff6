// What the API description says of TVaronteApi's methods: the arrays each write reads from its
// body with the members of their rows and the JSON types, and the answers. The sender's ids only
// link the rows of one body.
#include "livestock/varonte_api.h"

namespace varonte::livestock {
namespace {

using rest::AnswerKind;
using rest::BodyMember;
namespace body = rest::body;

// The one-row "cnpj" array, shared by the reception and weighing bodies. The schedule body as
// described here lists no such array.
BodyMember sender() {
  return body::array_of("cnpj", {body::text("cnpj", "the sender's CNPJ")},
                        "one row: whose translation tables turn the sender's codes into the ERP's");
}

// Six arrays plus the sender. Their rows link only by the sender's ids: a truck weighing by
// id_pesagem_gado, an item by id_recebimento_gado, a pen by id_item_recebimento_gado, and an
// invoice item by id_nota_fiscal_produtor. The invoices themselves carry no reception id in this
// description.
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

// A lot names its purchase order by id_ordem_compra_integracao. A pen row ties the
// id_lote_abate_curral of an earlier "recebimento_curral" row to a lot of this body by
// id_lote_abate.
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

// A carcass names its lot by the sender's id_lote_abate, the same id the schedule gave the lot.
// The four code fields are sender codes that need a translation for the supplier. NOME_TERMINAL is
// loaded by the weighing import but is not described here.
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

// The README's reception, schedule and weighing of purchase order 2.
constexpr const char* kReception =
    R"({"recebimento":[{"id_recebimento_gado":4001,"id_ordem_compra_integracao":2,)"
    R"("data_abate":"2025-01-16 00:00:00","data_emissao":"2025-01-15 08:00:00",)"
    R"("conferente":"PAULO","id_pesagem_gado":4101,"cabecas_negociada":10}],)"
    R"("recebimento_pesagens":[{"id_pesagem_gado":4101,"peso_bruto":19800,"tara":14400,)"
    R"("peso_liquido":5400,"placa_caminhao":"QAB1C23","data":"2025-01-15 07:10:00"}],)"
    R"("recebimento_item":[{"id_item_recebimento_gado":4201,"id_recebimento_gado":4001,)"
    R"("id_especie_gado":101,"id_raca":1,"quantidade":10}],)"
    R"("recebimento_curral":[{"id_lote_abate_curral":4501,"id_item_recebimento_gado":4201,)"
    R"("numero_curral":8,"quantidade":10,"situacao":"A"}],)"
    R"("recebimento_npr":[{"id_nota_fiscal_produtor":4301,"numero_nota_fiscal_produtor":1234,)"
    R"("serie":"1","valor_total":52000}],)"
    R"("recebimento_npr_item":[{"id_item_nota_fiscal_produtor":4401,"id_nota_fiscal_produtor":4301,)"
    R"("id_especie_gado":101,"quantidade":10,"valor":52000}],)"
    R"("cnpj":[{"cnpj":"60491735000197"}]})";
// Lot 4701 is for purchase order 2, the same order as kReception, and takes that reception's pen
// 4501. The lot date is the reception's data_abate.
constexpr const char* kSchedule =
    R"({"lote_abate":[{"id_lote_abate":4701,"data":"2025-01-16 00:00:00","sequencia":1,)"
    R"("numero_lote":1,"id_ordem_compra_integracao":2,"integral":1,"situacao_lote":"A"}],)"
    R"("lote_abate_curral":[{"id_lote_abate_curral":4501,"id_lote_abate":4701}]})";
// One carcass of lot 4701 with halves of 130 and 128, so it is classified at 258. Species code 101
// is the one the reception's item used, and lot 4701 is listed again to be closed.
constexpr const char* kWeighing =
    R"({"carcaca_pesagem":[{"id_carcaca_pesagem":1,"id_lote_abate":4701,"carcaca1":1,"carcaca2":2,)"
    R"("peso1":130,"peso2":128,"id_especie_gado":101,"id_qualidade_carcaca":1,)"
    R"("id_tipificacao_gado":1,"id_tipificacao_carcaca":1,"origem":"I","modificado":0}],)"
    R"("lote_abate":[{"id_lote_abate":4701}],"cnpj":[{"cnpj":"60491735000197"}]})";

// A JSON schema that allows exactly one string. For example, fixed_text("Ola") gives
// {"type":"string","enum":["Ola"]}.
std::string fixed_text(const std::string& text) { return R"json({"type":"string","enum":[")json" + text + R"json("]})json"; }

}  // namespace

// Each describe names a method by the string registered in add_varonte_api_methods. The write
// methods declare the result/status answer with a body example. The three GET methods get only a
// schema fixed to their constant text. The reception delete reads id_ordem_compra_gado, while the
// bodies above use id_ordem_compra_integracao.
void describe_varonte_api(rest::ServiceClassBuilder builder) {
  builder
      .describe("acceptRecebimento",
                {.summary = "Writes cattle receptions with their weighings, items, pens and producer's invoices",
                 .body = reception(),
                 .answer = AnswerKind::ResultStatus,
                 .body_example = kReception})
      .describe("updateRecebimento",
                {.summary = "Deletes every reception of a purchase order",
                 .body = {body::required(body::number("id_ordem_compra_gado", "the purchase order"))},
                 .answer = AnswerKind::ResultStatus,
                 .body_example = R"({"id_ordem_compra_gado":2})"})
      .describe("Recebimento", {.summary = "Answers \"Ola\"", .answer_schema = fixed_text("Ola")})
      .describe("acceptEscalaAbate", {.summary = "Writes the slaughter schedule of a date",
                                      .body = schedule(),
                                      .answer = AnswerKind::ResultStatus,
                                      .body_example = kSchedule})
      .describe("updateEscalaAbate",
                {.summary = "Deletes the slaughter schedule of a date",
                 .body = {body::required(body::text("data_abate", "yyyy-mm-dd or dd/mm/yyyy"))},
                 .answer = AnswerKind::ResultStatus,
                 .body_example = R"({"data_abate":"2025-01-16"})"})
      .describe("EscalaAbate", {.summary = "Answers \"Escala Abate\"", .answer_schema = fixed_text("Escala Abate")})
      .describe("acceptPesagemAbate", {.summary = "Imports the carcass weighings of a lot once and closes the lot",
                                       .body = weighing(),
                                       .answer = AnswerKind::ResultStatus,
                                       .body_example = kWeighing})
      .describe("updatePesagemAbate",
                {.summary = "Deletes a lot's carcass weighings and reopens it unless released for invoicing",
                 .body = {body::required(body::number("id_lote_abate"))},
                 .answer = AnswerKind::ResultStatus,
                 .body_example = R"({"id_lote_abate":4701})"})
      .describe("PesagemAbate", {.summary = "Answers \"Pesagem Abate\"", .answer_schema = fixed_text("Pesagem Abate")});
}

}  // namespace varonte::livestock
