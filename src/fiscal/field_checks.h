#pragma once
// The checks of the fiscal codes of a document: access key, bar code, code tables, the small
// enumerations, the issuer rule, the item code ranges and the postal code format. Each returns
// normally or fails with a ValidationError whose message the endpoint answers word for word.
#include <string>
#include <string_view>

#include "fiscal/fiscal_context.h"

namespace varonte::fiscal {

// Modulo-11 check digit of the digits of `valor`, weights 2..base from the right. With `resto`
// the remainder itself, else 11 - remainder (0 above 9). A character that is no digit fails with
// "'<c>' is not a valid integer value" (the rightmost one).
std::string Digito_Modulo11_Base(std::string_view valor, int base, bool resto);

// Bar-code pattern checks: "UI", "8", "12", "13" and "14" pass.
void ValidaGtin(const std::string& pattern, const std::string& codigo_barra);

void ValidaFinalidadeEmissao(const std::string& value);
void ValidaFormaEmissao(const std::string& value);
void ValidaFormaPagamento(const std::string& value);
void ValidaModalidadeFrete(const std::string& value);
void ValidaNaturezaItem(const std::string& value);
void ValidaSituacaoNfe(const std::string& value);
void validaICMSModalidade(const std::string& value);
// Freight modality to the ERP's freight type: "0" C, "1" F, "2" "3" "4" "9" themselves.
std::string LocalizaModalidadeFrete(const std::string& modalidade);
// A document issued by a third party (emitente 1) cannot have form of issue 5 or purpose 4.
void validaEmitente1(const std::string& emitente, const std::string& forma_emissao,
                     const std::string& finalidade_emissao, const db::FormatSettings& format);
// Eight digits without a hyphen become "ddddd-ddd"; anything else comes back trimmed.
std::string ValidaCEP(std::string_view cep);

// The checks that ask the database.
class FieldChecks {
 public:
  explicit FieldChecks(const FiscalContext& context) : context_(context) {}

  // P_Tipo "NE" incoming, else outgoing; P_Referenciada "S" checks the form only.
  void ValidaChaveAcesso(const std::string& chave, const std::string& tipo, const std::string& documento,
                         const std::string& referenciada, double codigo_empresa);
  std::string LocalizaPadraoCodigoBarra(const std::string& gtin);
  void ValidaCodigoBarra(const std::string& codigo_produto, const std::string& codigo_barra, const std::string& tipo);
  void ValidaCFOP(const std::string& cfop);
  void ValidaSituacaoTributaria(const std::string& cst);
  void ValidaUnidadeMedida(const std::string& unidade);
  void ValidaCodigoTipoImposto(const std::string& codigo);
  void ValidaCodigoTipoServico(const std::string& codigo);
  // The model's "eletronico" flag.
  double DocumentoEletronico(const std::string& modelo);
  // Whether an item code must lie inside the range of its nature.
  bool ValidaFaixaInclusao(double codigo_produto, const std::string& tipo);

 private:
  bool found(const std::string& sql, const db::Binds& binds);
  double number(const std::string& text) const;

  const FiscalContext& context_;
};

}  // namespace varonte::fiscal
