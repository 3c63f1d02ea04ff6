#pragma once
// TContabilAPI behind the real HTTP server, in front of one sandbox ERP per test program: the
// ERP's definition, its demo data and tests/fixtures/fiscal/contabil.sql. Calls log in as the
// fixture's user "contabil"; tests use their own document numbers, item codes and CNPJs, so they
// do not depend on each other's rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/sandbox_server.h"
#include "common/service_answers.h"
#include "json/value.h"

namespace varonte::fiscal::testing {

using common::testing::HttpResult;
using common::testing::message_of;
using common::testing::id_of;
using common::testing::SandboxDatabases;
using common::testing::SandboxServer;

class ContabilApiTest : public ::testing::Test {
 protected:
  static SandboxDatabases& sandbox() {
    static SandboxDatabases databases("CONTABIL_TESTE", {VARONTE_PROGRAM_DIR "/sandbox/demo_data.sql",
                                                         VARONTE_FIXTURES_DIR "/fiscal/contabil.sql"});
    return databases;
  }

  HttpResult call(const std::string& method, const std::string& path, const std::string& body = "") {
    return server_.call(method, path, body, "contabil", "contabil");
  }
  static std::string rows(const std::string& sql) { return sandbox().rows(sql); }
  // The rows as a JSON value, to compare with an expected JSON text whatever its escapes.
  static json::Value rows_value(const std::string& sql) { return json::parse(rows(sql)); }
  static double count(const std::string& table, const std::string& condition = "1 = 1") {
    return sandbox().count(table, condition);
  }
  // Row counts of the given tables, to show that a failed call wrote nothing.
  static std::string counts(const std::vector<std::string>& tables) {
    std::string all;
    for (const auto& table : tables) all += table + "=" + std::to_string(count(table)) + " ";
    return all;
  }

  SandboxServer server_{sandbox()};
};

}  // namespace varonte::fiscal::testing
