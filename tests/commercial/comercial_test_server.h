#pragma once
// TComercialAPI behind the real HTTP server, in front of one sandbox ERP per test program (the
// ERP's definition followed by tests/fixtures/commercial/comercial.sql) and a fake postal-code
// service configured in [PostalCodeService]. Calls log in as the fixture's user "comercial" (as
// typed: lower case); tests use their own CPF/CNPJ numbers, CEPs and order numbers, so they do
// not depend on each other's rows.
#include <gtest/gtest.h>

#include <string>

#include "common/sandbox_server.h"
#include "common/service_answers.h"
#include "fake_postal_code_service.h"
#include "json/value.h"

namespace varonte::commercial::testing {

using common::testing::HttpResult;
using common::testing::message_of;
using common::testing::id_of;
using common::testing::SandboxDatabases;
using common::testing::SandboxServer;

// Token constants of the tests' service.
constexpr const char* kKeyDigit = "7";
constexpr const char* kHashPrefix = "42";
constexpr const char* kHashSuffix = "1234567";

class ComercialApiTest : public ::testing::Test {
 protected:
  static SandboxDatabases& sandbox() {
    static SandboxDatabases databases("COMERCIAL_TESTE", {VARONTE_FIXTURES_DIR "/commercial/comercial.sql"});
    return databases;
  }
  static std::string postal_code_settings(const std::string& url, int timeout_seconds = 1) {
    return "[PostalCodeService]\nUrl=" + url + "\nTimeout=" + std::to_string(timeout_seconds) +
           "\nKeyDigit=" + kKeyDigit + "\nHashPrefix=" + kHashPrefix + "\nHashSuffix=" + kHashSuffix + "\n";
  }

  HttpResult call(const std::string& method, const std::string& path, const std::string& body = "") {
    return server_.call(method, path, body, "comercial", "comercial");
  }
  // The "id_integracao" of a failure answer.
  static std::string failure_id_of(const HttpResult& result) {
    const json::Value answer = json::parse(result.body);
    const json::Value* id = answer.find("id_integracao");
    return id ? id->as_string() : "<none>";
  }

  // Rows of a query run by the database's owner, as JSON text ("null" without rows).
  static std::string rows(const std::string& sql) { return sandbox().rows(sql); }
  static double count(const std::string& table, const std::string& condition = "1 = 1") {
    return sandbox().count(table, condition);
  }

  FakePostalCodeService postal_service_;
  SandboxServer server_{sandbox(), postal_code_settings(postal_service_.url())};
};

}  // namespace varonte::commercial::testing
