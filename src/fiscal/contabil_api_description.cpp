// What the API description says of TContabilAPI's methods: the members each write reads from its
// body, with their JSON types, and the answers.
#include "fiscal/contabil_api.h"
#include "rest/answer_schemas.h"

namespace varonte::fiscal {
namespace {

using rest::AnswerKind;
using rest::BodyMember;
namespace body = rest::body;
namespace answer_schemas = rest::answer_schemas;

// The counterpart's registration data; also filled from any member named like a field of the
// entity, supplier or customer rows.
BodyMember participant_data() {
  // Ends every document header, so both incoming and outgoing bodies carry it. Its notes make
  // inscricao_estadual required for a legal person (J) and numero_rg for a natural one (F).
  return body::object("participante_dados",
                      {body::text("tipo_pessoa", "F - Pessoa Física or J - Jurídica"),
                       body::text("razao_social"),
                       body::text("nome_fantasia"),
                       body::text("inscricao_estadual", "required for J"),
                       body::text("numero_rg", "required for F"),
                       body::text("inscricao_municipal"),
                       body::text("cep"),
                       body::text("endereco"),
                       body::text("numero"),
                       body::text("bairro"),
                       body::text("cidade"),
                       body::text("uf"),
                       body::text("telefone"),
                       body::text("email")},
                      "registers or updates the counterpart named by participante_cnpj or participante_cpf");
}

// Members of an item read by the fiscal checks and the product, material or service registration.
std::vector<BodyMember> item_product_members() {
  // Opens every item of both document kinds; codigo_produto, natureza_item, descricao and
  // unidade_medida are required, while ncm and gtin are not.
  return {body::required(body::number("codigo_produto", "the product's, material's or service's code")),
          body::required(body::text("natureza_item", "P - produto, M - material or S - serviço")),
          body::text("ncm"),
          body::required(body::text("descricao")),
          body::text("gtin"),
          body::required(body::text("unidade_medida"))};
}

// The tax members shared by the items of incoming and outgoing documents.
std::vector<BodyMember> item_tax_members() {
  // Follows the product members in every item. Only quantidade, valor_total, desconto, cfop,
  // icms_cst and icms_reducao are required, so an item may leave out valor_unitario and every IPI,
  // PIS and COFINS member.
  return {body::required(body::number("quantidade")),
          body::number("valor_unitario"),
          body::required(body::number("valor_total")),
          body::required(body::number("desconto")),
          body::required(body::number("cfop")),
          body::required(body::text("icms_cst")),
          body::number("icms_modalidade"),
          body::number("icms_base_calculo"),
          body::number("icms_aliquota"),
          body::required(body::number("icms_reducao")),
          body::number("icms_valor_imposto"),
          body::number("icmsst_base_calculo"),
          body::number("icmsst_aliquota"),
          body::number("icmsst_valor_imposto"),
          body::text("ipi_cst"),
          body::number("ipi_base_calculo"),
          body::number("ipi_aliquota"),
          body::number("ipi_valor_imposto"),
          body::text("pis_cst"),
          body::number("pis_base_calculo"),
          body::number("pis_aliquota"),
          body::number("pis_valor_imposto"),
          body::text("cofins_cst"),
          body::number("cofins_aliquota")};
}

BodyMember difal() {
  // Used only by incoming items; outgoing items describe a difal object of their own with two
  // different members.
  return body::object("difal",
                      {body::number("base_calculo_uf_termino"), body::number("aliquota_uf_termino"),
                       body::number("aliquota_reducao_uf_termino"), body::number("percentual_partilha"),
                       body::number("percentual_combate_pobreza"), body::number("valor_combate_pobreza"),
                       body::number("valor_icms_inicio"), body::number("valor_icms_final"),
                       body::number("aliquota_interestadual")},
                      "the item's interstate ICMS difference");
}

// The referenced documents, with the one member the document's own kind stores besides the key.
BodyMember referenced_documents(BodyMember stored) {
  // The stored member goes last: incoming documents pass valor_rateio, outgoing ones
  // id_nota_fiscal_referenciada.
  return body::array_of("documento_referenciado",
                        {body::number("documento"), body::text("participante_cnpj"), body::text("serie"),
                         body::text("especie"), body::text("modelo_documento"), body::text("chave_acesso"),
                         std::move(stored)},
                        "documents this one refers to, found by access key or by species, series, number and CNPJ");
}

// The header members of a fiscal document that the checks read; any other member named like a
// field of the header row (in lower case) fills it too. Number columns take JSON numbers; the
// codes read as text take a number too.
std::vector<BodyMember> document_header() {
  using body::required;
  // Codes such as serie, modelo_documento and emitente are text_or_number, so "01" and 1 both fit.
  // participante_cnpj and participante_cpf are optional here, and each document kind decides what
  // to do with them.
  return {required(body::number("codigo_empresa")),
          required(body::number("documento", "the document's number")),
          required(body::text_or_number("serie")),
          required(body::text("especie")),
          required(body::text_or_number("modelo_documento", "e.g. 01, 55 or 65")),
          body::text("chave_acesso", "44 digits; required by an electronic model"),
          required(body::date_time("data_emissao")),
          required(body::text_or_number("emitente", "0 - own issue, 1 - third party")),
          body::text_or_number("situacao_nfe"),
          body::text_or_number("forma_emissao"),
          body::text_or_number("finalidade_emissao"),
          required(body::text_or_number("forma_pagamento", "0, 1 or 2")),
          required(body::text_or_number("modalidade_frete")),
          body::text("participante_cnpj"),
          body::text("participante_cpf"),
          required(body::number("total_produtos")),
          required(body::number("valor_total")),
          participant_data()};
}

// Builds the incoming body from the shared header, swapping one member and then appending the
// incoming members and the item array.
std::vector<BodyMember> incoming_document() {
  std::vector<BodyMember> members = document_header();
  // The header's optional participante_cnpj is dropped so that the required one added below is the
  // only member of that name; an incoming document thus always names its counterpart by CNPJ.
  std::erase_if(members, [](const BodyMember& member) { return member.name == "participante_cnpj"; });
  // The loop variable is a copy because initializer_list elements are const; that copy is then
  // moved into members.
  for (BodyMember member : {body::required(body::date_time("data_entrada")),
                            body::required(body::number("id_categoria_entrada", "a return category names a customer")),
                            body::required(body::text("participante_cnpj")),
                            body::number("descontos"), body::number("despesas_acessorias"), body::number("frete"),
                            body::text("observacoes"), referenced_documents(body::number("valor_rateio"))})
    members.push_back(std::move(member));
  // An incoming item holds the product members, then the tax members, then freight, storeroom,
  // social-security retention and the interstate difference, in that order.
  std::vector<BodyMember> item = item_product_members();
  for (BodyMember& member : item_tax_members()) item.push_back(std::move(member));
  item.push_back(body::number("valor_frete"));
  item.push_back(body::number("codigo_almoxarifado", "the storeroom; by default that of the product"));
  item.push_back(body::object("contribuicao_previdenciaria",
                              {body::number("prev_possui_contribuicao"), body::text("codigo_tipo_imposto"),
                               body::text("codigo_tipo_servico"), body::number("prev_base_calculo"),
                               body::number("prev_aliquota"), body::number("prev_retencao_principal")},
                              "the item's social-security retention"));
  item.push_back(difal());
  // The itens array itself is not marked required.
  members.push_back(body::array_of("itens", std::move(item)));
  return members;
}

std::vector<BodyMember> outgoing_document() {
  // Outgoing documents keep both optional identifiers, so the counterpart may be named by CNPJ or
  // by CPF.
  std::vector<BodyMember> members = document_header();
  // These follow the shared header in this order; data_saida and id_categoria_saida are the only
  // new required members.
  for (BodyMember member :
       {body::required(body::date_time("data_saida")),
        body::required(body::number("id_categoria_saida", "a sales-order category whose documents are sent outside")),
        body::text("observacoes"),
        referenced_documents(body::number("id_nota_fiscal_referenciada")),
        body::object("cupom_fiscal",
                     {body::text("id_pdv", "the point of sale's name"), body::text("numero_cupom", "the coupon's number")},
                     "makes the document a point-of-sale coupon (then itens is required); an empty string does not")})
    members.push_back(std::move(member));
  // Outgoing items share the product and tax members but have no freight, storeroom or retention
  // members.
  std::vector<BodyMember> item = item_product_members();
  for (BodyMember& member : item_tax_members()) item.push_back(std::move(member));
  // Outgoing items replace the shared difal with this two-member object.
  item.push_back(body::object("difal",
                              {body::number("difal_fundo_combate_pobreza", "required, 0 to 100"),
                               body::number("difal_reducao")},
                              "the item's interstate ICMS difference (outgoing documents)"));
  members.push_back(body::array_of("itens", std::move(item)));
  return members;
}

std::vector<BodyMember> journal_entry() {
  // No member of the entry is marked required, although AcceptLancamentoContabil refuses a body
  // without codigo_empresa. The lines carry the short account code, plus the analytic origin and
  // code that the handler checks before writing.
  return {body::number("codigo_empresa"),
          body::number("codigo_historico", "the standard description"),
          body::date_time("data"),
          body::text("documento"),
          body::text("complemento"),
          body::number("valor"),
          body::array_of("itens",
                         {body::number("conta_contabil", "the chart's short code of an analytic account"),
                          body::text("tipo", "D - débito or C - crédito"),
                          body::number("valor"),
                          body::text("origem_analitica", "DAB bank account, DAC customer or DAF supplier"),
                          body::text("codigo_analitico", "the account number, or the customer's or supplier's CNPJ/CPF"),
                          body::text("codigo_objeto_custo"),
                          body::text("complemento")},
                         "the debit and credit lines")};
}

// The README's documents and journal entry.
constexpr const char* kIncomingDocument =
    R"({"codigo_empresa":1,"documento":9001,"emitente":"1","serie":"1","especie":"NF",)"
    R"("data_emissao":"2025-02-10 00:00:00","data_entrada":"2025-02-11 00:00:00",)"
    R"("modelo_documento":"01","id_categoria_entrada":1,"forma_emissao":"1","finalidade_emissao":"1",)"
    R"("participante_cnpj":"52819374000137","modalidade_frete":"0","forma_pagamento":"1",)"
    R"("total_produtos":100,"valor_total":100,)"
    R"("itens":[{"codigo_produto":1,"natureza_item":"M","ncm":"25010020","descricao":"SAL GROSSO",)"
    R"("quantidade":50,"unidade_medida":"KG","desconto":0,"valor_total":100,)"
    R"("valor_unitario":2,"cfop":1101,"icms_cst":"00","icms_reducao":0}]})";
// The same item as the incoming example but with cfop 5102; forma_pagamento is sent as the number
// 1 where the incoming example sends "1", and text_or_number accepts both.
constexpr const char* kOutgoingDocument =
    R"({"codigo_empresa":1,"documento":9101,"emitente":"1","serie":"1","especie":"NF",)"
    R"("data_emissao":"2025-03-10 00:00:00","data_saida":"2025-03-10 00:00:00","modelo_documento":"01",)"
    R"("id_categoria_saida":1,"forma_emissao":"1","finalidade_emissao":"1",)"
    R"("participante_cnpj":"73148526000197","modalidade_frete":"0","forma_pagamento":1,)"
    R"("total_produtos":100,"valor_total":100,)"
    R"("itens":[{"codigo_produto":1,"natureza_item":"M","ncm":"25010020","descricao":"SAL GROSSO",)"
    R"("quantidade":50,"unidade_medida":"KG","desconto":0,"valor_total":100,)"
    R"("valor_unitario":2,"cfop":5102,"icms_cst":"00","icms_reducao":0}]})";
// Two lines of 150 each, a debit and a credit. The debit names chart code 201 with a supplier CNPJ
// (DAF), and the credit names code 102 with bank account number 12345 (DAB). Posting it needs both
// codes to be analytic accounts of company 1, a supplier with that CNPJ and a bank account
// numbered 12345.
constexpr const char* kJournalEntry =
    R"({"codigo_empresa":1,"codigo_historico":1,"data":"2025-03-05 00:00:00","documento":"PG-77",)"
    R"("valor":150,"itens":[)"
    R"({"conta_contabil":201,"tipo":"D","valor":150,"origem_analitica":"DAF","codigo_analitico":"52819374000137"},)"
    R"({"conta_contabil":102,"tipo":"C","valor":150,"origem_analitica":"DAB","codigo_analitico":"12345"}]})";

}  // namespace

// Each of the nine methods gets a summary. The writes add their body members, the ResponseObject
// answer and a body example; the removals add an argument example; the three lists add the rows
// schema.
void describe_contabil_api(rest::ServiceClassBuilder builder) {
  builder
      .describe("AcceptDocumentoEntrada",
                {.summary = "Writes an incoming fiscal document with its items, registering missing participants and products",
                 .body = incoming_document(),
                 .answer = AnswerKind::ResponseObject,
                 .body_example = kIncomingDocument})
      .describe("CancelDocumentoEntrada", {.summary = "Removes an incoming document this service created",
                                           .answer = AnswerKind::ResponseObject,
                                           .argument_examples = {"1"}})
      .describe("AcceptDocumentoSaida",
                {.summary = "Writes an outgoing fiscal document with its items, or a point-of-sale coupon that the ERP "
                            "turns into one, registering missing participants and products",
                 .body = outgoing_document(),
                 .answer = AnswerKind::ResponseObject,
                 .body_example = kOutgoingDocument})
      .describe("CancelDocumentoSaida", {.summary = "Removes an outgoing document this service created, with its coupon",
                                         .answer = AnswerKind::ResponseObject,
                                         .argument_examples = {"1"}})
      .describe("AcceptLancamentoContabil", {.summary = "Posts a journal entry with its lines",
                                             .body = journal_entry(),
                                             .answer = AnswerKind::ResponseObject,
                                             .body_example = kJournalEntry})
      .describe("CancelLancamentoContabil", {.summary = "Removes a journal entry this service posted",
                                             .answer = AnswerKind::ResponseObject,
                                             .argument_examples = {"1000"}})
      .describe("HistoricoContabil", {.summary = "The standard entry descriptions", .answer_schema = answer_schemas::kRows})
      .describe("ObjetoCusto", {.summary = "The cost objects", .answer_schema = answer_schemas::kRows})
      .describe("PlanoContas", {.summary = "A company's chart of accounts", .answer_schema = answer_schemas::kRows, .argument_examples = {"1"}});
}

}  // namespace varonte::fiscal
