/*
 * Checks the codes of a fiscal document in two ways: free functions test a value against a fixed
 * list or a formula, and FieldChecks members ask the database through the FiscalContext's lookup.
 * Every check either returns or throws a ValidationError carrying the message to answer. The
 * access-key check uses both ways: it counts UTF-8 characters and computes the modulo-11 digit,
 * and only for a document's own key does it query for an existing note. ValidaFaixaInclusao reads
 * the company parameter row, so its switch only takes effect once that row is open.
 */
#include "fiscal/field_checks.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "common/request_body.h"
#include "fiscal/fiscal_values.h"

namespace varonte::fiscal {
namespace {

using common::ValidationError;

// The characters of UTF-8 text, each as its bytes.
std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> out;
  for (char c : text) {
    // A byte of the form 10xxxxxx continues the previous character, so a two-byte "é" yields one
    // element; a leading continuation byte starts an element of its own.
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !out.empty()) out.back() += c;
    else out.emplace_back(1, c);
  }
  return out;
}

bool one_of(const std::string& value, std::initializer_list<const char*> accepted) {
  // Exact, case-sensitive comparison with no trimming, so " 1" or "a" do not match "1" or "A".
  return std::any_of(accepted.begin(), accepted.end(), [&](const char* a) { return value == a; });
}

void enumeration(const std::string& value, std::initializer_list<const char*> accepted, const std::string& message) {
  if (!one_of(value, accepted)) throw ValidationError(message);
}

std::string not_in_varonte(const char* key, const std::string& value) {
  return std::string(key) + " \"" + value + "\" não existe no Varonte !";
}

}  // namespace

std::string Digito_Modulo11_Base(std::string_view valor, int base, bool resto) {
  const std::vector<std::string> chars = characters(valor);
  long long sum = 0;
  int weight = 2;
  // Digits are read right to left with weights 2, 3 and so on up to base, then back to 2. E.g.
  // "123" with base 9 sums 3·2 + 2·3 + 1·4 = 16, remainder 5, giving "6", or "5" with resto.
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) {
    // Any element other than a single ASCII digit fails, including a multibyte character.
    if (it->size() != 1 || (*it)[0] < '0' || (*it)[0] > '9')
      throw ValidationError("'" + *it + "' is not a valid integer value");
    sum += ((*it)[0] - '0') * weight;
    weight = weight < base ? weight + 1 : 2;
  }
  const long long remainder = sum % 11;
  if (resto) return std::to_string(remainder);
  const long long digit = 11 - remainder;
  // Remainders 0 and 1 would give 11 and 10, and both are folded to the digit 0.
  return std::to_string(digit > 9 ? 0 : digit);
}

void ValidaGtin(const std::string& pattern, const std::string& codigo_barra) {
  // The pattern is the length text from LocalizaPadraoCodigoBarra or "UI"; a 10-character bar code
  // yields "10" and is refused.
  if (!one_of(pattern, {"UI", "8", "12", "13", "14"}))
    throw ValidationError("gtin \"" + codigo_barra + "\" inválido não existe no Varonte!");
}

void ValidaFinalidadeEmissao(const std::string& value) {
  enumeration(value, {"1", "2", "3", "4"}, not_in_varonte("finalidade_emissao", value));
}
void ValidaFormaEmissao(const std::string& value) {
  enumeration(value, {"1", "2", "3", "4", "5"}, not_in_varonte("forma_emissao", value));
}
void ValidaFormaPagamento(const std::string& value) {
  enumeration(value, {"0", "1", "2"}, not_in_varonte("forma_pagamento", value));
}
void ValidaModalidadeFrete(const std::string& value) {
  enumeration(value, {"0", "1", "2", "3", "4", "9"}, not_in_varonte("modalidade_frete", value));
}
void ValidaNaturezaItem(const std::string& value) {
  enumeration(value, {"P", "M", "S"}, "natureza_item \"" + value + "\" inválida para o Varonte !");
}
void ValidaSituacaoNfe(const std::string& value) {
  enumeration(value, {"A", "C", "G"}, not_in_varonte("situacao_nfe", value));
}

void validaICMSModalidade(const std::string& value) {
  // Length is tested first, so "10" reports the one-digit message and an empty value reports the
  // range message.
  if (value.size() > 1) throw ValidationError("O Campo \"icms_modalidade\" não pode ser maior que 1 numero !");
  if (!one_of(value, {"0", "1", "2", "3"}))
    throw ValidationError("O Campo \"icms_modalidade\" precisa estar entre 0, 1, 2, ou 3");
}

std::string LocalizaModalidadeFrete(const std::string& modalidade) {
  if (modalidade == "0") return "C";
  if (modalidade == "1") return "F";
  if (one_of(modalidade, {"2", "3", "4", "9"})) return modalidade;
  throw ValidationError("modalidade_frete \"" + modalidade + "\" não existe no Varonte!");
}

void validaEmitente1(const std::string& emitente, const std::string& forma_emissao,
                     const std::string& finalidade_emissao, const db::FormatSettings& format) {
  // All three texts are converted with strict_number before the issuer test, so the conversion
  // runs for every document, whatever the issuer.
  const double issuer = strict_number(emitente, format);
  const double form = strict_number(forma_emissao, format);
  const double purpose = strict_number(finalidade_emissao, format);
  if (issuer != 1) return;
  if (form == 5)
    throw ValidationError("Não é possivel importar, o campo \"forma_emissao\" parametrizado como 5 se o emitente é 1");
  if (purpose == 4)
    throw ValidationError(
        "Não é possivel importar, o campo \"finalidade_emissao\" parametrizado como 4 se o emitente é 1");
}

std::string ValidaCEP(std::string_view cep) {
  const std::string value = trimmed(cep);
  // Only an unhyphenated eight-character value is reformatted: "12345678" becomes "12345-678",
  // while "1234567" or "12345-678" come back trimmed.
  if (value.find('-') == std::string::npos && value.size() == 8) return value.substr(0, 5) + "-" + value.substr(5);
  return value;
}

bool FieldChecks::found(const std::string& sql, const db::Binds& binds) {
  // True when the query returns at least one row.
  return !context_.lookup(sql, binds)->is_empty();
}

double FieldChecks::number(const std::string& text) const { return lenient_number(text, context_.format); }

void FieldChecks::ValidaChaveAcesso(const std::string& chave, const std::string& tipo, const std::string& documento,
                                    const std::string& referenciada, double codigo_empresa) {
  const std::vector<std::string> chars = characters(chave);
  // The length is counted in characters from characters(), not in bytes; the 44th character must
  // equal the digit computed over the first 43 with weights 2 to 9.
  if (chars.size() != 44) throw ValidationError("Chave_acesso " + chave + " deve possuir 44 dígitos");
  std::string first43;
  for (std::size_t i = 0; i < 43; ++i) first43 += chars[i];
  if (Digito_Modulo11_Base(first43, 9, false) != chars[43]) throw ValidationError("Chave de Acesso Inválida!");
  // Referenced keys stop after the form checks; the duplicate lookups below apply only to the
  // document's own key.
  if (referenciada == "S") return;

  const std::string already = "Chave_acesso " + chave + " já cadadastrado para  id_integracao ";
  // Incoming documents are looked up in nota_entrada and every other tipo in nota_saida; a hit
  // names the existing sequence in the message.
  const std::string own_sql =
      tipo == "NE"
          ? "select sequencial_nota_entrada sequencial_nota from norda_mat.nota_entrada where chave_acesso_nfe = :chave_acesso"
          : "select sequencial_nota_saida sequencial_nota from norda_mat.nota_saida where chave_acesso_nfe = :chave_acesso";
  auto own = context_.lookup(own_sql, {{"chave_acesso", chave}});
  if (!own->is_empty()) throw ValidationError(already + own->field("sequencial_nota").as_string());
  // Incoming keys are also searched in norda_nfe.nota_fiscal for the same company under a
  // different document number.
  if (tipo != "NE") return;
  auto registered = context_.lookup(
      "select sequencial_nota , numero_documento from norda_nfe.nota_fiscal where chave_acesso = :chave_acesso and "
      "codigo_empresa = :codigo_empresa and numero_documento <>:numero_documento",
      {{"chave_acesso", chave}, {"numero_documento", number(documento)}, {"codigo_empresa", codigo_empresa}});
  if (!registered->is_empty()) throw ValidationError(already + registered->field("sequencial_nota").as_string());
}

std::string FieldChecks::LocalizaPadraoCodigoBarra(const std::string& gtin) {
  // The length is computed by the database; no row or an empty result gives "UI".
  auto length = context_.lookup("select length(:Gtim)tamanho from dual", {{"Gtim", gtin}});
  const std::string size = length->is_empty() ? "" : length->field("tamanho").as_string();
  return size.empty() ? "UI" : size;
}

void FieldChecks::ValidaCodigoBarra(const std::string& codigo_produto, const std::string& codigo_barra,
                                    const std::string& tipo) {
  // Nature "P" searches products and any other nature searches materials; the row of the same code
  // is excluded, so only another code holding the bar code fails.
  const std::string sql = tipo == "P" ? "select codigo_produto from norda_ven.produto where codigo_produto <> "
                                        ":codigo_produto and codigo_barra = :codigo_barra"
                                      : "select codigo_material codigo_produto from norda_mat.material where "
                                        "codigo_material <> :codigo_produto and codigo_barra = :codigo_barra";
  auto holder = context_.lookup(sql, {{"codigo_produto", number(codigo_produto)}, {"codigo_barra", codigo_barra}});
  if (!holder->is_empty())
    throw ValidationError("gtin " + codigo_barra + " já cadadastrado para o produto " +
                          holder->field("codigo_produto").as_string() + ".!");
}

void FieldChecks::ValidaCFOP(const std::string& cfop) {
  // CFOP, CST and tax type are bound as numbers through number(), while unit of measure and
  // service type are bound as text.
  if (!found("select codigo_natureza_operacao from norda_mat.natureza_operacao where codigo_natureza_operacao = "
             ":codigo_natureza_operacao",
             {{"codigo_natureza_operacao", number(cfop)}}))
    throw ValidationError("cfop " + cfop + " incorreto ou não cadastrado no Varonte.!");
}

void FieldChecks::ValidaSituacaoTributaria(const std::string& cst) {
  if (!found("select Codigo_situacao_tributaria from norda_fis.situacao_tributaria where Codigo_situacao_tributaria = "
             ":Codigo_situacao_tributaria",
             {{"Codigo_situacao_tributaria", number(cst)}}))
    throw ValidationError("icms_cst " + cst + " incorreto ou não cadastrado no Varonte.!");
}

void FieldChecks::ValidaUnidadeMedida(const std::string& unidade) {
  if (!found("select codigo_unidade_medida from norda_mat.unidade_medida where codigo_unidade_medida = "
             ":codigo_unidade_medida",
             {{"codigo_unidade_medida", unidade}}))
    throw ValidationError("unidade_medida " + unidade + " incorreto ou não cadastrado no Varonte!");
}

void FieldChecks::ValidaCodigoTipoImposto(const std::string& codigo) {
  if (!found("select codigo_tipo_imposto from norda_fis.tipo_imposto where codigo_tipo_imposto = :codigo_tipo_imposto",
             {{"codigo_tipo_imposto", number(codigo)}}))
    throw ValidationError("codigo_tipo_imposto " + codigo + " incorreto ou não cadastrado no Varonte.!");
}

void FieldChecks::ValidaCodigoTipoServico(const std::string& codigo) {
  if (!found("select codigo from norda_fis.v_reinf_classificacao_servicos where codigo = :codigo", {{"codigo", codigo}}))
    throw ValidationError("codigo_tipo_servico " + codigo + " incorreto ou não cadastrado no Varonte.!");
}

double FieldChecks::DocumentoEletronico(const std::string& modelo) {
  auto model = context_.lookup("select eletronico from norda_fis.modelo_documento_efd where codigo = :modelo_documento",
                               {{"modelo_documento", modelo}});
  // An unknown model fails here, before the flag is read; the walk compares the flag with 1.
  if (model->is_empty()) throw ValidationError("modelo_documento \"" + modelo + "\" não existe no Varonte!");
  return model->field("eletronico").as_float();
}

bool FieldChecks::ValidaFaixaInclusao(double codigo_produto, const std::string& tipo) {
  const char* switch_column = tipo == "P"   ? "validacao_faixa_produto"
                              : tipo == "M" ? "validacao_faixa_material"
                                            : "validacao_faixa_servico";
  // Unless the switch column of the nature holds "I", the range always applies. That includes the
  // case of no open parameter row, where parameter_text returns empty.
  if (context_.parameter_text(switch_column) != "I") return true;
  // With "I", the range applies only to codes not yet registered: a product already in produto, or
  // a material of the same tipo_material, skips it.
  if (tipo == "P")
    return !found("select codigo_produto from norda_ven.produto where codigo_produto = :codigo_produto",
                  {{"codigo_produto", codigo_produto}});
  return !found("select codigo_material codigo_produto from norda_mat.material where codigo_material = :codigo_produto "
                "and tipo_material = :tipo_material",
                {{"codigo_produto", codigo_produto}, {"tipo_material", tipo}});
}

}  // namespace varonte::fiscal
