#pragma once
// A temporary sandbox shared by the tests of a suite; every test works in a transaction of its
// own on the owner's session, rolled back at its end.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../sandbox_fixture.h"
#include "sandbox/plsql/values.h"

namespace varonte::sandbox::testing {

class SharedSandboxTest : public ::testing::Test {
 protected:
  static void open_sandbox(std::string_view definition, const Packages& packages = erp_packages()) {
    SandboxSettings settings;
    settings.data_file = ":memory:";
    sandbox() = std::make_unique<SandboxDriver>(settings, packages);
    sandbox()->run_script(definition);
  }
  static void TearDownTestSuite() { sandbox().reset(); }

  void SetUp() override {
    connection_ = sandbox()->connect_as_owner();
    connection_->begin();
  }
  void TearDown() override { connection_->rollback(); }

  db::Connection& db() { return *connection_; }
  Session& session() { return dynamic_cast<Session&>(*connection_); }

  void insert_rows(const std::vector<std::string>& statements) {
    for (const auto& statement : statements) run(db(), statement);
  }

  // The rows of a query as text: columns joined by ',', rows by ';'.
  std::string rows_text(std::string_view query, const Binds& binds = {}) {
    std::string out;
    for (const auto& row : rows_of(db(), query, binds)) {
      if (!out.empty()) out += ";";
      for (std::size_t i = 0; i < row.size(); ++i) out += (i ? "," : "") + plsql::text_of(row[i]);
    }
    return out;
  }

 private:
  static std::unique_ptr<SandboxDriver>& sandbox() {
    static std::unique_ptr<SandboxDriver> instance;
    return instance;
  }
  std::unique_ptr<db::Connection> connection_;
};

// The ERP's whole database definition, as the program ships it.
class ErpTest : public SharedSandboxTest {
 protected:
  static void SetUpTestSuite() {
    std::ifstream file(std::string(VARONTE_PROGRAM_DIR) + "/sandbox/erp_schema.sql");
    std::stringstream schema;
    schema << file.rdbuf();
    open_sandbox(schema.str());
  }
};

}  // namespace varonte::sandbox::testing
