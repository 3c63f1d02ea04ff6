#pragma once
// The ERP vendor's postal-code web service (SOAP 1.1, RPC/encoded, interface ISDMCep): the one
// operation the program calls, ConsultaCep, and the token that authenticates it.
//
//   config.ini
//   [PostalCodeService]
//   Url=http://host:port/WS/ConsultaCepWS.dll/soap/ISDMCep   empty or absent: never called
//   Timeout=10          seconds for connecting plus answering
//   KeyDigit=           one-digit constant appended to the key before hashing
//   HashPrefix=         two-digit constant before the hashed text
//   HashSuffix=         seven-digit constant after the hashed text
#include <string>
#include <vector>

#include "common/ini_file.h"

namespace varonte::commercial {

struct PostalCodeSettings {
  std::string url;
  long timeout_seconds = 10;
  std::string key_digit;
  std::string hash_prefix;
  std::string hash_suffix;

  static PostalCodeSettings from(const IniFile& config);
};

// One address as the service answers it (all members are text; cep is eight digits).
struct CepStruct {
  std::string cod_munic;
  std::string cep;
  std::string endereco;
  std::string uf;
  std::string nome_munic;
  std::string bairro;
};

inline constexpr const char* kPostalCodeNamespace = "urn:U_SDM-ISDMCep";
inline constexpr const char* kPostalCodeTypesNamespace = "urn:ActionWebService";

// MD5 digest of hash_prefix + texto + hash_suffix, one byte per character, as 32 upper-case
// hexadecimal characters.
std::string F_MD5_Varonte(const std::string& texto, const PostalCodeSettings& settings);

// The SOAP envelope of ConsultaCep(pHashAut, cep, pInfo).
std::string consulta_cep_envelope(const std::string& pHashAut, const std::string& cep, const std::string& pInfo);
// The addresses of a ConsultaCep answer (its CepStructArray). Throws std::runtime_error for a
// SOAP fault or a text that is no such answer.
std::vector<CepStruct> read_consulta_cep_answer(const std::string& xml);

// Posts ConsultaCep to the configured address and reads the answer. Throws std::runtime_error
// when no address is configured, the service cannot be reached, does not answer within the
// time-out, or answers with an error.
std::vector<CepStruct> ConsultaCep(const PostalCodeSettings& settings, const std::string& pHashAut,
                                   const std::string& cep, const std::string& pInfo);

}  // namespace varonte::commercial
