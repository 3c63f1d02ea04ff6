#pragma once
// What the resources of TComercialAPI share: the integration frame with the commercial settings,
// the catalogue checks, the order-category and price-table lookups, and the postal-code lookup.
// One instance per call.
#include <string>

#include "commercial/postal_code_lookup.h"
#include "common/integration_module.h"
#include "db/query.h"

namespace varonte::commercial {

class CommercialModule {
  // First: the lookups below are declared on its connection.
  common::IntegrationModule frame_;

 public:
  explicit CommercialModule(const common::ModuleContext& context);

  common::IntegrationModule& frame() { return frame_; }
  db::Connector& connection() { return frame_.connection(); }
  const db::FormatSettings& format() const { return frame_.regional().format; }
  // The session's user name as typed (the login of the connection), and upper-cased where a
  // column asks for it.
  std::string user_name() { return frame_.connection().params.user; }
  std::string upper_user_name();

  // Text to number: 0 for text that is no number, or strictly (a conversion error).
  double number(const std::string& text) const;
  double strict_number(const std::string& text) const;

  // Catalogue checks; each fails with its message.
  void P_ValidaTypeCast(const std::string& P_NomeCampo, const std::string& P_ValorCampo);
  void P_VerificaRepresentante(const std::string& P_Codigo_Representante);
  void P_VerificaRegiaoVenda(const std::string& P_SequencialRegiaoVenda);
  void P_ValidaEspecie_cobranca(const std::string& P_Id_Especie_Cobranca);
  void P_VerificaEspecie_cobranca(const std::string& P_Codigo_Cliente, const std::string& P_Id_Especie_Cobranca);
  // P_Tipo 1: P_Chave is a CPF/CNPJ; any other: a code.
  bool F_VerificaCliente(double P_Tipo, const std::string& P_Chave);
  bool F_VerificaRepresentante(double P_Tipo, const std::string& P_Chave);

  // Lookups of the customer and order rules.
  db::Query TCategoriaPedido;
  db::Query TTabelaPreco;
  PostalCodeLookup postal_codes;
};

}  // namespace varonte::commercial
