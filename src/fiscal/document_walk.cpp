/*
 * Validates a fiscal document in a fixed order and stops at the first problem with a
 * ValidationError, so the order of the calls decides which message the caller sees.
 * ValidaDadosNota first demands the header members. It then picks the date and category members by
 * tipo, and calls referenced_documents when the category lookup returns 1. After that it applies
 * the issuer rules and the access key, participant, freight and payment checks, and passes each
 * element of itens to ValidaDadosItem. Fixed enumerations come from the free functions of
 * field_checks, while database checks go through the FieldChecks and Lookups members that share
 * the walk's FiscalContext.
 */
#include "fiscal/document_walk.h"

#include "common/request_body.h"
#include "fiscal/fiscal_values.h"

namespace varonte::fiscal {
namespace {

using common::ValidationError;

// The member's text; a member that is not informed fails with the message.
std::string required(const json::Value& object, const char* name, const std::string& message) {
  // Any member whose text_of result is empty fails with the caller's message; otherwise the text
  // is returned for further use.
  std::string text = text_of(object, name);
  if (text.empty()) throw ValidationError(message);
  return text;
}

std::string required_header(const json::Value& document, const char* name) {
  return required(document, name, std::string("É Necessário Informar a ") + name + " !");
}

// The member's JSON text, trimmed, is two double quotes (an empty or blank string).
bool is_empty_string(const json::Value& object, const char* name) {
  // True only when the trimmed JSON text is exactly two quotes; callers test find() first, so this
  // tells an empty string apart from a real value.
  return trimmed(json_text_of(object, name)) == "\"\"";
}

bool empty_string_or_absent(const json::Value& object, const char* name) {
  // Unlike is_empty_string there is no trimming here, so a string holding spaces counts as
  // informed.
  return json_text_of(object, name).empty() || json_text_of(object, name) == "\"\"";
}

}  // namespace

void DocumentWalk::ValidaDadosNota(const json::Value& document, const std::string& tipo) {
  const db::FormatSettings& format = context_.format;
  // Header members are demanded in this order, so a document missing both documento and serie
  // reports documento.
  const std::string codigo_empresa = required_header(document, "codigo_empresa");
  const std::string documento = required_header(document, "documento");
  const std::string emitente = required_header(document, "emitente");
  required_header(document, "serie");
  required_header(document, "especie");
  required_header(document, "data_emissao");
  const std::string modelo = required(document, "modelo_documento", "É Necessário Informar o modelo de documento !");

  // A tipo other than NE, NS or PDV takes neither branch and needs no date or category.
  if (tipo == "NE") {
    required_header(document, "data_entrada");
    const std::string categoria = required_header(document, "id_categoria_entrada");
    // Only a lookup result of exactly 1 makes documento_referenciado mandatory.
    if (lookups_.LocalizaCategoriaDevolucao(categoria) == 1) referenced_documents(document, tipo);
  } else if (tipo == "NS" || tipo == "PDV") {
    required_header(document, "data_saida");
    // Only presence is tested here; the text must then convert under strict_number before the
    // order category lookup.
    if (!document.find("id_categoria_saida")) throw ValidationError("É Necessário Informar a id_categoria_saida");
    const double categoria = strict_number(text_of(document, "id_categoria_saida"), format);
    if (lookups_.localizaCategoriaPedido(categoria) == 1) referenced_documents(document, tipo);
  }

  // These enumerations apply only when emitente is exactly "0" and the member is informed;
  // validaEmitente1 runs for every document.
  if (informed(document, "situacao_nfe") && emitente == "0") ValidaSituacaoNfe(text_of(document, "situacao_nfe"));
  const std::string forma_emissao = text_of(document, "forma_emissao");
  if (!forma_emissao.empty() && emitente == "0") ValidaFormaEmissao(forma_emissao);
  const std::string finalidade_emissao = text_of(document, "finalidade_emissao");
  if (!finalidade_emissao.empty() && emitente == "0") ValidaFinalidadeEmissao(finalidade_emissao);
  validaEmitente1(emitente, forma_emissao, finalidade_emissao, format);

  // An informed key gets form and duplicate checks (referenciada "N"). Without a key,
  // DocumentoEletronico decides whether one was required, and only on that path is an unknown
  // modelo_documento refused.
  if (informed(document, "chave_acesso")) {
    checks_.ValidaChaveAcesso(text_of(document, "chave_acesso"), tipo, documento, "N",
                              lenient_number(codigo_empresa, format));
  } else if (checks_.DocumentoEletronico(modelo) == 1) {
    throw ValidationError("É Necessário Informar a chave_acesso !");
  }

  if (tipo == "NE") {
    required_header(document, "participante_cnpj");
  } else if ((tipo == "NS" || tipo == "PDV") && !informed(document, "participante_cnpj") &&
             !informed(document, "participante_cpf")) {
    throw ValidationError("É Necessário Informar a participante_cnpj ou participante cpf !");
  }

  ValidaModalidadeFrete(required_header(document, "modalidade_frete"));
  ValidaFormaPagamento(required_header(document, "forma_pagamento"));
  required_header(document, "total_produtos");
  required_header(document, "valor_total");
  if (tipo == "PDV") lookups_.localizaUsuario();

  // Without itens the walk ends after the header; items are checked in array order and the first
  // bad one stops it.
  const json::Value* itens = document.find("itens");
  if (!itens) return;
  for (const json::Value& item : as_array(*itens).items()) ValidaDadosItem(as_object(item), tipo);
}

void DocumentWalk::referenced_documents(const json::Value& document, const std::string& tipo) {
  const std::string missing = "É Necessário Informar o documento_referenciado para Categoria de Devolução !";
  const json::Value* referenced = document.find("documento_referenciado");
  if (!referenced) throw ValidationError(missing);
  // An empty string or an empty array counts the same as an absent member.
  if ((referenced->is_string() && referenced->as_string().empty()) ||
      (referenced->is_array() && referenced->items().empty()))
    throw ValidationError(missing);
  const std::string malformed = "documento_referenciado não foi informado corretamento !";
  const auto& elements = as_array(*referenced).items();
  // The empty-array check above guarantees a first element. An empty object there is malformed,
  // and so is any element whose five identifying members are all empty or absent.
  if (elements.front().is_object() && elements.front().members().empty()) throw ValidationError(malformed);
  for (const json::Value& element : elements) {
    if (empty_string_or_absent(element, "especie") && empty_string_or_absent(element, "serie") &&
        empty_string_or_absent(element, "documento") && empty_string_or_absent(element, "chave_acesso") &&
        empty_string_or_absent(element, "participante_cnpj"))
      throw ValidationError(malformed);
    // With "S", ValidaChaveAcesso checks only the length and the check digit, and returns before
    // tipo, documento or the company are used.
    if (informed(element, "chave_acesso"))
      checks_.ValidaChaveAcesso(text_of(element, "chave_acesso"), tipo, text_of(element, "documento"), "S",
                                lenient_number(document, "codigo_empresa", context_.format));
  }
}

void DocumentWalk::ValidaDadosItem(const json::Value& item, const std::string& tipo) {
  (void)tipo;  // the item walk is the same for every document type
  const db::FormatSettings& format = context_.format;
  const double code = lenient_number(required(item, "codigo_produto", "É Necessário Informar o codigo_produto !"), format);
  const std::string nature = required(item, "natureza_item", "Natureza do Item inválida !");
  ValidaNaturezaItem(nature);

  // When ValidaFaixaInclusao demands it, the code must fall inside the parameter range of its
  // nature; e.g. code 500 against a range of 1000 to 1999 fails, and the message names the range
  // and its limits.
  const CodeRange range = code_range(context_, nature);
  if (checks_.ValidaFaixaInclusao(code, nature) && !range.contains(code))
    throw ValidationError("O item " + decimal_text(code, format) + " não pertence a Faixa de " + range.wording +
                          " parametrizado (de " + range.start_text + " a " + range.end_text + "). ");
  if (nature == "M" || nature == "S") lookups_.ValidaProduto(code, nature);

  // ncm is optional: absent or an empty string skips the classification lookup.
  if (item.find("ncm") && !is_empty_string(item, "ncm")) lookups_.LocalizaClassificacaoFiscal(text_of(item, "ncm"));
  required(item, "descricao", "É Necessário Informar a descricao do produto !");
  // The bar code is checked only when gtin is informed and AtualizaProduto returns true: first its
  // length pattern, then its uniqueness against other codes.
  if (informed(item, "gtin") && lookups_.AtualizaProduto(code, nature)) {
    const std::string gtin = text_of(item, "gtin");
    ValidaGtin(checks_.LocalizaPadraoCodigoBarra(gtin), gtin);
    checks_.ValidaCodigoBarra(decimal_text(code, format), gtin, nature);
  }
  required(item, "quantidade", "A quantidade precisa ser maior ou igual a zero, não pode estar vazio !");
  checks_.ValidaUnidadeMedida(required(item, "unidade_medida", "É Necessário Informar a Unidade de Medida !"));
  required(item, "desconto", "O Campo desconto precisa ser maior ou igual a zero, não pode estar nulo !");
  required(item, "valor_total", "É Necessário Informar o valor_total !");
  checks_.ValidaCFOP(required(item, "cfop", "É Necessário Informar a CFOP do produto !"));
  checks_.ValidaSituacaoTributaria(
      required(item, "icms_cst", "É Necessário Informar a Situação Tributaria(icms_cst) !"));
  // Only a value above 100 is refused here.
  const double reducao = fixed_point(lenient_number(required(item, "icms_reducao", "É Necessário informar o icms_reducao, não pode ser vazio !"), format));
  if (reducao > 100) throw ValidationError("Não permitido, o icms_reducao deve estar entre 0 a 100");

  // The block is optional, and each code in it is looked up only when present and not an empty
  // string.
  if (const json::Value* prev = item.find("contribuicao_previdenciaria")) {
    const json::Value& contribution = as_object(*prev);
    if (contribution.find("codigo_tipo_imposto") && !is_empty_string(contribution, "codigo_tipo_imposto"))
      checks_.ValidaCodigoTipoImposto(text_of(contribution, "codigo_tipo_imposto"));
    if (contribution.find("codigo_tipo_servico") && !is_empty_string(contribution, "codigo_tipo_servico"))
      checks_.ValidaCodigoTipoServico(text_of(contribution, "codigo_tipo_servico"));
  }
  if (item.find("icms_modalidade")) validaICMSModalidade(text_of(item, "icms_modalidade"));
}

}  // namespace varonte::fiscal

