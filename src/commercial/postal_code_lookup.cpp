/*
 * Finds the city code of a CEP, first in norda_fin.cep and, when it is missing there, through a
 * remote CEP service whose answer registers the city and the CEP so that a second read finds them.
 * stored_cep turns a CEP into the stored five-dash-three form. F_Busca_Cep drives the search and
 * turns every exception into 0. F_ConsultaCEP builds a token, calls ConsultaCep, then runs
 * register_city and register_cep, and returns 0 only when both succeed. TCidade and TCep are the
 * queries those registrations append to and apply through frame_.
 */
#include "commercial/postal_code_lookup.h"

#include <cctype>

#include "common/field_declarations.h"
#include "common/query_pattern.h"

namespace varonte::commercial {
namespace {

using common::decimal;
using common::text;
using db::Key;
using db::Required;
using db::Update;

// Sent as the last argument of every ConsultaCep call.
constexpr const char* kInfo = "API WEBSERVICE INTEGRACAO TORVELIS";

// Empty text counts as digits; stored_cep's length checks keep that case out.
bool digits(std::string_view text) {
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

db::QueryDef cidade_query() {
  return {.sql = {"select id_cidade,", "       codigo,", "       descricao,", "       uf,",
                  "       codigo_municipio_ibge", "  from norda_fin.cidade c"},
          .fields = {decimal("ID_CIDADE", Required | Update | Key), decimal("CODIGO", Update, 8),
                     text("DESCRICAO", 40), text("UF", 2), decimal("CODIGO_MUNICIPIO_IBGE")},
          .cached_updates = true};
}

db::QueryDef cep_query() {
  return {.sql = {"select cep,", "       logradouro,", "       codigo_cidade,", "       bairro", "  from norda_fin.cep c"},
          .fields = {text("CEP", 9, Required | Update | Key), text("LOGRADOURO", 60), decimal("CODIGO_CIDADE"),
                     text("BAIRRO", 60)},
          .cached_updates = true};
}

}  // namespace

std::string stored_cep(const std::string& cep) {
  // "12345678" becomes "12345-678".
  if (cep.size() == 8 && digits(cep)) return cep.substr(0, 5) + "-" + cep.substr(5);
  // "12345-678" is kept as is; anything else, such as "1234-5678", gives empty text.
  if (cep.size() == 9 && cep[5] == '-' && digits(cep.substr(0, 5)) && digits(cep.substr(6))) return cep;
  return "";
}

PostalCodeLookup::PostalCodeLookup(common::IntegrationModule& frame, PostalCodeSettings settings)
    : frame_(frame), settings_(std::move(settings)), TCidade(frame.connection(), cidade_query()),
      TCep(frame.connection(), cep_query()) {}

// A CEP of eight digits is searched in its stored form and sent to the service as its digits;
// any other text is searched as written and never sent.
double PostalCodeLookup::F_Busca_Cep(const std::string& P_Cep, const std::string& P_TipoPessoa) {
  const std::string stored = stored_cep(P_Cep);
  const std::string searched = stored.empty() ? P_Cep : stored;
  try {
    double city = city_of(searched, {"select cep           ", "   ,   logradouro    ", "   ,   codigo_cidade ",
                                     "   ,   bairro        ", "  from norda_fin.cep ", "  where cep = :cep   "});
    // The remote service is asked only when no city was found locally, the person is not "E" and
    // the CEP has a valid stored form; "12345-678" is sent as "12345678".
    if (city == 0 && P_TipoPessoa != "E" && !stored.empty()) {
      if (F_ConsultaCEP(stored.substr(0, 5) + stored.substr(6)) == 0)
        city = city_of(searched, {"select codigo_cidade from norda_fin.cep where cep = :cep "});
    }
    return city;
  } catch (const std::exception&) {
    return 0;  // the lookup never fails its caller: the customer then takes the default CEP
  }
}

double PostalCodeLookup::city_of(const std::string& cep, std::vector<std::string> lines) {
  db::Query query(frame_.connection(), {.sql = std::move(lines)});
  // A missing CEP row yields 0, the same value as a failed lookup.
  if (!common::reopen(query, {}, {{"cep", cep}})) return 0;
  return query["codigo_cidade"].as_float();
}

double PostalCodeLookup::F_ConsultaCEP(const std::string& P_Cep) {
  // With no service URL configured, the service is never called.
  if (settings_.url.empty()) return -1;
  std::string pHashAut;
  try {
    pHashAut = token();
  } catch (const std::exception&) {
    // Any nonzero result leaves F_Busca_Cep's city at 0.
    return 9;
  }
  std::vector<CepStruct> addresses;
  try {
    addresses = ConsultaCep(settings_, pHashAut, P_Cep, kInfo);
  } catch (const std::exception&) {
    return -1;  // unreachable, slow or failing service: no address
  }
  // Only the first address of the answer is used.
  if (addresses.empty()) return -1;
  try {
    const CepStruct& address = addresses.front();
    register_cep(address, register_city(address));
    return 0;
  } catch (const std::exception&) {
    return 9;
  }
}

// The database name in upper case and company 1's CNPJ digits, with the key digit, hashed.
std::string PostalCodeLookup::token() {
  db::Query query(frame_.connection(),
                  {.sql = {" SELECT UPPER(SUBSTR(SYS_CONTEXT('USERENV', 'DB_NAME'),1,100))||SUBSTR(NORDA.SO_NUMERO(CGC),1,100) CHAVE,",
                           "        (SELECT 'SR:'||SYS_CONTEXT('USERENV', 'SERVER_HOST')||' CL:'||SYS_CONTEXT('USERENV', 'HOST')||",
                           "        ' DB:'||SYS_CONTEXT('USERENV', 'DB_NAME')||' U:'||SYS_CONTEXT('USERENV', 'OS_USER')||",
                           "        ' UC:'||SYS_CONTEXT('USERENV', 'SESSION_USER') FROM DUAL) INFO",
                           "   FROM NORDA_FIS.EMPRESA", "  WHERE CODIGO_EMPRESA = 1"}});
  query.open();
  // The token is CHAVE followed by the configured key digit, passed to F_MD5_Varonte.
  return F_MD5_Varonte(query["CHAVE"].as_string() + settings_.key_digit, settings_);
}

// The city of the address by state and name, registered when the ERP does not have it.
double PostalCodeLookup::register_city(const CepStruct& address) {
  // The city must match both UF and name exactly; otherwise a new city is registered.
  if (common::reopen(TCidade, {"where c.uf = :uf", "  and c.descricao = :descricao"},
                     {{"uf", address.uf}, {"descricao", address.nome_munic}}))
    return TCidade["ID_CIDADE"].as_float();
  // The new city's ID_CIDADE and CODIGO share one sequence value.
  const double city = frame_.Sequence("NORDA_FIN.SQ_CIDADE");
  TCidade.append();
  TCidade["ID_CIDADE"].set_float(city);
  TCidade["CODIGO"].set_float(city);
  TCidade["DESCRICAO"].set_string(address.nome_munic);
  TCidade["UF"].set_string(address.uf);
  TCidade["CODIGO_MUNICIPIO_IBGE"].set_float(db::parse_float(address.cod_munic, frame_.regional().format));
  TCidade.post();
  frame_.apply(TCidade);
  return city;
}

// The CEP of the address in its stored form; an existing CEP row is left as it is.
void PostalCodeLookup::register_cep(const CepStruct& address, double city) {
  // A dash is inserted after the fifth character: "12345678" becomes "12345-678", and a
  // five-character CEP "12345" becomes "12345-".
  const std::string cep = address.cep.size() >= 5 ? address.cep.substr(0, 5) + "-" + address.cep.substr(5) : address.cep;
  if (common::reopen(TCep, {"where c.cep = :cep"}, {{"cep", cep}})) return;
  TCep.append();
  TCep["CEP"].set_string(cep);
  TCep["LOGRADOURO"].set_string(address.endereco);
  TCep["CODIGO_CIDADE"].set_float(city);
  TCep["BAIRRO"].set_string(address.bairro);
  TCep.post();
  frame_.apply(TCep);
}

}  // namespace varonte::commercial
