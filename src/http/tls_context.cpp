#include "http/tls_context.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace varonte::http {

namespace ssl = boost::asio::ssl;

namespace {

// Forward secrecy and authenticated encryption only, for TLS 1.2; TLS 1.3 keeps OpenSSL's suites.
constexpr const char* kTls12Ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

// The reason OpenSSL gave for the last failure, or the system's when the file itself is at fault.
std::string openssl_reason(unsigned long code) {
  ERR_clear_error();
  if (code == 0) return "unknown error";
  if (ERR_GET_LIB(code) == ERR_LIB_SYS) return std::strerror(ERR_GET_REASON(code));
  const char* reason = ERR_reason_error_string(code);
  return reason ? reason : "error " + std::to_string(code);
}

// A key of another certificate: OpenSSL may say so already while loading it.
bool is_key_mismatch(unsigned long code) {
  return ERR_GET_LIB(code) == ERR_LIB_X509 &&
         (ERR_GET_REASON(code) == X509_R_KEY_VALUES_MISMATCH || ERR_GET_REASON(code) == X509_R_KEY_TYPE_MISMATCH);
}

void require_readable(const std::string& what, const std::string& path) {
  if (path.empty()) throw TlsError(what + " file is not configured");
  std::ifstream file(path);
  if (!file) throw TlsError(what + " '" + path + "' cannot be read: " + std::strerror(errno));
}

// An encrypted key would make OpenSSL ask for its pass phrase on the terminal; a server started
// without one must fail instead.
int no_pass_phrase(char*, int, int, void*) { return 0; }

}  // namespace

std::shared_ptr<ssl::context> make_tls_context(const TlsSettings& settings) {
  require_readable("TLS certificate", settings.certificate_file);
  require_readable("TLS key", settings.key_file);

  auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
  SSL_CTX* native = context->native_handle();
  ERR_clear_error();
  const int min_version = settings.min_version == TlsVersion::tls1_3 ? TLS1_3_VERSION : TLS1_2_VERSION;
  SSL_CTX_set_min_proto_version(native, min_version);
  SSL_CTX_set_options(native, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
  SSL_CTX_set_cipher_list(native, kTls12Ciphers);
  SSL_CTX_set_default_passwd_cb(native, no_pass_phrase);

  if (SSL_CTX_use_certificate_chain_file(native, settings.certificate_file.c_str()) != 1)
    throw TlsError("TLS certificate '" + settings.certificate_file +
                   "' cannot be used: " + openssl_reason(ERR_peek_last_error()));
  const TlsError mismatch("TLS key '" + settings.key_file + "' does not belong to the certificate '" +
                          settings.certificate_file + "'");
  if (SSL_CTX_use_PrivateKey_file(native, settings.key_file.c_str(), SSL_FILETYPE_PEM) != 1) {
    const unsigned long code = ERR_peek_last_error();
    if (is_key_mismatch(code)) {
      ERR_clear_error();
      throw mismatch;
    }
    throw TlsError("TLS key '" + settings.key_file + "' cannot be used: " + openssl_reason(code));
  }
  if (SSL_CTX_check_private_key(native) != 1) {
    ERR_clear_error();
    throw mismatch;
  }
  return context;
}

}  // namespace varonte::http
