#pragma once
// TEstoqueAPI behind the real HTTP server, in front of one sandbox ERP per test program: the
// ERP's definition followed by tests/fixtures/inventory/estoque.sql. Calls log in as the
// fixture's user ESTOQUE, typed "Estoque" so that the rows show where the user name is written as
// typed and where in upper case; tests use their own documents and CPF/CNPJ numbers, so they do not
// depend on each other's rows.
#include <gtest/gtest.h>

#include <string>

#include "common/sandbox_server.h"
#include "common/service_answers.h"
#ifdef VARONTE_THROUGH_ORACLE
#include "sandbox_backend.h"
#endif
#include "json/value.h"

namespace varonte::inventory::testing {

using common::testing::HttpResult;
using common::testing::message_of;
using common::testing::id_of;
using common::testing::SandboxDatabases;
using common::testing::SandboxServer;

class EstoqueApiTest : public ::testing::Test {
 protected:
  static SandboxDatabases& sandbox() {
    static SandboxDatabases databases("ESTOQUE_TESTE", {VARONTE_FIXTURES_DIR "/inventory/estoque.sql"});
#ifdef VARONTE_THROUGH_ORACLE
    // The server reaches the same ERP through the Oracle driver and the stand-in client library.
    db::oracle::testing::route_through_standin_once(*databases.databases(), databases.alias(), databases.shared_driver());
#endif
    return databases;
  }

  HttpResult call(const std::string& method, const std::string& path, const std::string& body = "") {
    return server_.call(method, path, body, "Estoque", "estoque");
  }

  // Rows of a query run by the database's owner, as JSON text ("null" without rows).
  static std::string rows(const std::string& sql) { return sandbox().rows(sql); }
  // COUNT(*) of a table under a condition, as a number.
  static double count(const std::string& table, const std::string& condition = "1 = 1") {
    return sandbox().count(table, condition);
  }

  SandboxServer server_{sandbox()};
};

}  // namespace varonte::inventory::testing
