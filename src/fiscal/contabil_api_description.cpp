// What the API description says of TContabilAPI's methods: the members each write reads from its
// body, with their JSON types, and the answers.
#include "fiscal/contabil_api.h"

namespace varonte::fiscal {
namespace {

using rest::AnswerKind;
using rest::BodyMember;
namespace body = rest::body;

// The counterpart's registration data; also filled from any member named like a field of the
// entity, supplier or customer rows.
BodyMember participant_data() {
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
  return {body::number("codigo_produto", "the product's, material's or service's code"),
          body::text("natureza_item", "P - produto, M - material or S - serviço"),
          body::text("ncm"),
          body::text("descricao"),
          body::text("gtin"),
          body::text("unidade_medida")};
}

// The tax members shared by the items of incoming and outgoing documents.
std::vector<BodyMember> item_tax_members() {
  return {body::number("quantidade"),
          body::number("valor_unitario"),
          body::number("valor_total"),
          body::number("desconto"),
          body::number("cfop"),
          body::text("icms_cst"),
          body::number("icms_modalidade"),
          body::number("icms_base_calculo"),
          body::number("icms_aliquota"),
          body::number("icms_reducao"),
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
  return body::array_of("documento_referenciado",
                        {body::number("documento"), body::text("participante_cnpj"), body::text("serie"),
                         body::text("especie"), body::text("modelo_documento"), body::text("chave_acesso"),
                         std::move(stored)},
                        "documents this one refers to, found by access key or by species, series, number and CNPJ");
}

// The header members of a fiscal document that the checks read; any other member named like a
// field of the header row (in lower case) fills it too. Number columns take JSON numbers.
std::vector<BodyMember> document_header() {
  return {body::number("codigo_empresa"),
          body::number("documento", "the document's number"),
          body::text("serie"),
          body::text("especie"),
          body::text("modelo_documento", "e.g. 01, 55 or 65"),
          body::text("chave_acesso", "44 digits; required by an electronic model"),
          body::date_time("data_emissao"),
          body::text("emitente", "0 - own issue, 1 - third party"),
          body::text("situacao_nfe"),
          body::text("forma_emissao"),
          body::text("finalidade_emissao"),
          body::number("forma_pagamento"),
          body::text("modalidade_frete"),
          body::text("participante_cnpj"),
          body::text("participante_cpf"),
          body::number("total_produtos"),
          body::number("valor_total"),
          participant_data()};
}

std::vector<BodyMember> incoming_document() {
  std::vector<BodyMember> members = document_header();
  for (BodyMember member : {body::date_time("data_entrada"),
                            body::number("id_categoria_entrada", "a return category names a customer"),
                            body::number("descontos"), body::number("despesas_acessorias"), body::number("frete"),
                            body::text("observacoes"), referenced_documents(body::number("valor_rateio"))})
    members.push_back(std::move(member));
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
  members.push_back(body::array_of("itens", std::move(item)));
  return members;
}

std::vector<BodyMember> outgoing_document() {
  std::vector<BodyMember> members = document_header();
  for (BodyMember member :
       {body::date_time("data_saida"),
        body::number("id_categoria_saida", "a sales-order category whose documents are sent outside"),
        body::text("observacoes"),
        referenced_documents(body::number("id_nota_fiscal_referenciada")),
        body::object("cupom_fiscal",
                     {body::text("id_pdv", "the point of sale's name"), body::text("numero_cupom", "the coupon's number")},
                     "makes the document a point-of-sale coupon (then itens is required); an empty string does not")})
    members.push_back(std::move(member));
  std::vector<BodyMember> item = item_product_members();
  for (BodyMember& member : item_tax_members()) item.push_back(std::move(member));
  item.push_back(body::object("difal",
                              {body::number("difal_fundo_combate_pobreza", "required, 0 to 100"),
                               body::number("difal_reducao")},
                              "the item's interstate ICMS difference (outgoing documents)"));
  members.push_back(body::array_of("itens", std::move(item)));
  return members;
}

std::vector<BodyMember> journal_entry() {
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

}  // namespace

void describe_contabil_api(rest::ServiceClassBuilder builder) {
  builder
      .describe("AcceptDocumentoEntrada",
                {"Writes an incoming fiscal document with its items, registering missing participants and products",
                 incoming_document(), AnswerKind::ResponseObject})
      .describe("CancelDocumentoEntrada", {"Removes an incoming document this service created", {}, AnswerKind::ResponseObject})
      .describe("AcceptDocumentoSaida",
                {"Writes an outgoing fiscal document with its items, or a point-of-sale coupon that the ERP turns "
                 "into one, registering missing participants and products",
                 outgoing_document(), AnswerKind::ResponseObject})
      .describe("CancelDocumentoSaida",
                {"Removes an outgoing document this service created, with its coupon", {}, AnswerKind::ResponseObject})
      .describe("AcceptLancamentoContabil", {"Posts a journal entry with its lines", journal_entry(), AnswerKind::ResponseObject})
      .describe("CancelLancamentoContabil", {"Removes a journal entry this service posted", {}, AnswerKind::ResponseObject})
      .describe("HistoricoContabil", {"The standard entry descriptions", {}, AnswerKind::Value})
      .describe("ObjetoCusto", {"The cost objects", {}, AnswerKind::Value})
      .describe("PlanoContas", {"A company's chart of accounts", {}, AnswerKind::Value});
}

}  // namespace varonte::fiscal
