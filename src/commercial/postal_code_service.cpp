/*
 * Talks to the postal-code service's ConsultaCep operation. PostalCodeSettings::from reads the
 * PostalCodeService section of the configuration. consulta_cep_envelope writes the RPC/encoded
 * request, ConsultaCep posts it with both time-outs bounded by the configured seconds, and
 * read_consulta_cep_answer turns the answer into CepStruct records. F_MD5_Varonte hashes a text
 * placed between the configured prefix and suffix. Element lookups compare names after their
 * prefix, so the answer is read whatever prefixes the service uses, and each failure, from a
 * missing address to a SOAP fault, surfaces as std::runtime_error.
 */
#include "commercial/postal_code_service.h"

#include <openssl/evp.h>

#include <cstdio>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "common/http_post.h"

namespace varonte::commercial {
namespace {

constexpr const char* kEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kEncodingNamespace = "http://schemas.xmlsoap.org/soap/encoding/";

// The part of an element name after its prefix.
std::string_view local_name(const pugi::xml_node& node) {
  // Splits at the first colon: "SOAP-ENV:Envelope" gives "Envelope", and a name without a colon
  // comes back whole.
  std::string_view name = node.name();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Returns the first element child with that local name, or an empty node. An empty parent has no
// children and also yields an empty node, so lookups can be chained and tested once at the end.
pugi::xml_node child_named(const pugi::xml_node& parent, std::string_view name) {
  for (pugi::xml_node child : parent.children())
    if (child.type() == pugi::node_element && local_name(child) == name) return child;
  return {};
}

// The first element child whatever its name, skipping text and comment nodes; it reaches the array
// inside the response without depending on that element's name.
pugi::xml_node first_element(const pugi::xml_node& parent) {
  for (pugi::xml_node child : parent.children())
    if (child.type() == pugi::node_element) return child;
  return {};
}

// The xsi prefix used here is declared on the envelope, so the parameter only makes sense once it
// is appended beneath it.
void add_string_parameter(pugi::xml_node operation, const char* name, const std::string& value) {
  pugi::xml_node parameter = operation.append_child(name);
  parameter.append_attribute("xsi:type") = "xsd:string";
  parameter.text() = value.c_str();
}

}  // namespace

// A timeout that std::stol cannot read, or that is zero or negative, falls back to 10 seconds;
// stol reads leading digits, so "25s" gives 25. An absent Url stays empty, and ConsultaCep then
// refuses to call.
PostalCodeSettings PostalCodeSettings::from(const IniFile& config) {
  PostalCodeSettings settings;
  settings.url = config.get("PostalCodeService", "Url", "");
  const std::string timeout = config.get("PostalCodeService", "Timeout", "10");
  try {
    settings.timeout_seconds = std::stol(timeout);
  } catch (const std::exception&) {
    settings.timeout_seconds = 10;
  }
  if (settings.timeout_seconds <= 0) settings.timeout_seconds = 10;
  settings.key_digit = config.get("PostalCodeService", "KeyDigit", "");
  settings.hash_prefix = config.get("PostalCodeService", "HashPrefix", "");
  settings.hash_suffix = config.get("PostalCodeService", "HashSuffix", "");
  return settings;
}

std::string F_MD5_Varonte(const std::string& texto, const PostalCodeSettings& settings) {
  const std::string salted = settings.hash_prefix + texto + settings.hash_suffix;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // EVP_Digest reports 1 on success and sets length to the digest size, 16 bytes for MD5, which
  // the loop turns into 32 characters.
  if (EVP_Digest(salted.data(), salted.size(), digest, &length, EVP_md5(), nullptr) != 1)
    throw std::runtime_error("MD5 digest failed");
  std::string hex;
  // Room for two hex digits plus the terminator that snprintf writes.
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, "%02X", digest[i]);
    hex += pair;
  }
  return hex;
}

std::string consulta_cep_envelope(const std::string& pHashAut, const std::string& cep, const std::string& pInfo) {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  pugi::xml_node envelope = document.append_child("SOAP-ENV:Envelope");
  envelope.append_attribute("xmlns:SOAP-ENV") = kEnvelopeNamespace;
  envelope.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
  envelope.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
  envelope.append_attribute("xmlns:SOAP-ENC") = kEncodingNamespace;
  pugi::xml_node body = envelope.append_child("SOAP-ENV:Body");
  body.append_attribute("SOAP-ENV:encodingStyle") = kEncodingNamespace;
  pugi::xml_node operation = body.append_child("NS1:ConsultaCep");
  operation.append_attribute("xmlns:NS1") = kPostalCodeNamespace;
  add_string_parameter(operation, "pHashAut", pHashAut);
  add_string_parameter(operation, "cep", cep);
  add_string_parameter(operation, "pInfo", pInfo);
  std::ostringstream text;
  // format_raw writes no indentation or line breaks between elements.
  document.save(text, "", pugi::format_raw);
  return text.str();
}

std::vector<CepStruct> read_consulta_cep_answer(const std::string& xml) {
  pugi::xml_document document;
  if (!document.load_buffer(xml.data(), xml.size()))
    throw std::runtime_error("The postal-code service's answer is not XML");
  // child_named on an empty node returns empty, so a missing Envelope also leaves body empty and
  // gets the same message.
  const pugi::xml_node body = child_named(child_named(document, "Envelope"), "Body");
  if (!body) throw std::runtime_error("The postal-code service's answer is not a SOAP envelope");
  // A fault without a faultstring gives an empty text after the colon.
  if (const pugi::xml_node fault = child_named(body, "Fault"))
    throw std::runtime_error("The postal-code service answered a fault: " +
                             std::string(child_named(fault, "faultstring").text().as_string()));
  const pugi::xml_node response = child_named(body, "ConsultaCepResponse");
  if (!response) throw std::runtime_error("The postal-code service's answer has no ConsultaCepResponse");
  std::vector<CepStruct> addresses;
  // Each element child of the array becomes one CepStruct, in CepStruct's member order. A member
  // missing from an item becomes an empty string, and an array with no items, or no array at all,
  // gives an empty vector.
  for (pugi::xml_node item : first_element(response).children()) {
    if (item.type() != pugi::node_element) continue;
    auto member = [&](std::string_view name) { return std::string(child_named(item, name).text().as_string()); };
    addresses.push_back({member("cod_munic"), member("cep"), member("endereco"), member("uf"), member("nome_munic"),
                         member("bairro")});
  }
  return addresses;
}

std::vector<CepStruct> ConsultaCep(const PostalCodeSettings& settings, const std::string& pHashAut,
                                   const std::string& cep, const std::string& pInfo) {
  if (settings.url.empty()) throw std::runtime_error("No postal-code service is configured");
  const std::string envelope = consulta_cep_envelope(pHashAut, cep, pInfo);
  HttpPostRequest request;
  request.url = settings.url;
  // Only these two schemes are accepted for the configured address.
  request.protocols = "http,https";
  request.headers = {"Content-Type: text/xml; charset=\"utf-8\"",
                     std::string("SOAPAction: \"") + kPostalCodeNamespace + "#ConsultaCep\""};
  request.body = envelope;
  // The caller's transaction stays open while the service answers: the whole call is bounded.
  request.connect_timeout_seconds = settings.timeout_seconds;
  request.total_timeout_seconds = settings.timeout_seconds;
  const HttpPostAnswer answer = http_post(request);
  const long status = answer.status;
  // A SOAP fault comes with status 500; its text is the better message.
  if (status != 200 && status != 500)
    throw std::runtime_error("The postal-code service answered HTTP status " + std::to_string(status));
  // A 500 body is parsed before the status is judged. A fault throws with its faultstring, a text
  // that is not XML throws as such, and only a 500 that parses as a normal answer reaches the
  // generic status message. A status such as 404 never gets here.
  std::vector<CepStruct> addresses = read_consulta_cep_answer(answer.body);
  if (status != 200) throw std::runtime_error("The postal-code service answered HTTP status 500");
  return addresses;
}

}  // namespace varonte::commercial
