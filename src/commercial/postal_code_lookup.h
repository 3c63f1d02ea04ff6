#pragma once
// The CEP lookup of new customers: the ERP's own CEP table first; for a CEP it does not know (and
// a customer who is not foreign) the postal-code web service, whose answer registers the city
// (when new) and the CEP. Everything runs on the module's connection inside the caller's
// transaction, so a failing call rolls the registered city and CEP back with it.
#include <string>
#include <vector>

#include "commercial/postal_code_service.h"
#include "common/integration_module.h"
#include "db/query.h"

namespace varonte::commercial {

// A CEP of eight digits, written with or without its hyphen, in the stored form (five digits,
// hyphen, three digits); empty for any other text.
std::string stored_cep(const std::string& cep);

class PostalCodeLookup {
 public:
  PostalCodeLookup(common::IntegrationModule& frame, PostalCodeSettings settings);

  // The city code (ID_CIDADE) of a CEP as the client wrote it; 0 when none is found. P_TipoPessoa
  // "E" (foreign) never reaches the web service. Never fails.
  double F_Busca_Cep(const std::string& P_Cep, const std::string& P_TipoPessoa);
  // Asks the web service for a CEP of eight digits and registers its city and CEP: 0 registered,
  // -1 no address (or no service), 9 any other failure.
  double F_ConsultaCEP(const std::string& P_Cep);

 private:
  double city_of(const std::string& cep, std::vector<std::string> lines);
  std::string token();
  double register_city(const CepStruct& address);
  void register_cep(const CepStruct& address, double city);

  common::IntegrationModule& frame_;
  PostalCodeSettings settings_;
  db::Query TCidade;
  db::Query TCep;
};

}  // namespace varonte::commercial
