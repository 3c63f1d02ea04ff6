#pragma once
// Self-signed certificates made at test time for the HTTPS tests.
#include <filesystem>
#include <string>

namespace varonte::testing {

struct TestCertificate {
  std::string certificate_file;  // PEM
  std::string key_file;          // PEM, not encrypted
};

// A new P-256 key and a certificate for localhost, 127.0.0.1 and ::1, valid for a day, signed by
// that key itself, written as <name>.crt and <name>.key into folder. Throws std::runtime_error
// when OpenSSL fails.
TestCertificate make_test_certificate(const std::filesystem::path& folder, const std::string& name = "server");

}  // namespace varonte::testing
