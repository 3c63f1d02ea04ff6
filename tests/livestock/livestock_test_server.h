#pragma once
// TVaronteApi behind the real HTTP server, in front of one sandbox ERP per test program: the
// ERP's definition followed by tests/fixtures/livestock/livestock.sql. Calls log in as the
// fixture's user CHAMADOR; the service itself connects with the [Livestock] account INTEGRA_PEC.
// Each test works on purchase orders, lots and sender ids of its own.
#include <gtest/gtest.h>

#include <string>

#include "common/sandbox_server.h"
#include "json/value.h"

namespace varonte::livestock::testing {

using common::testing::HttpResult;
using common::testing::SandboxDatabases;
using common::testing::SandboxServer;

inline const char* const kLivestockPassword = "PecSegredo1";

class LivestockApiTest : public ::testing::Test {
 protected:
  static SandboxDatabases& sandbox() {
    static SandboxDatabases databases("PECUARIA_TESTE", {VARONTE_FIXTURES_DIR "/livestock/livestock.sql"});
    return databases;
  }
  static std::string livestock_section(const std::string& password = kLivestockPassword) {
    return "[Livestock]\nDatabase=" + sandbox().alias() + "\nUser=INTEGRA_PEC\nPassword=" + password + "\n";
  }

  HttpResult call(const std::string& method, const std::string& resource, const std::string& body = "") {
    return server_.call(method, "/api/rest/TVaronteApi/" + resource, body, "chamador", "chamador");
  }
  // {"result":...,"status":...} of a write method, checked to be exactly that pair.
  static std::pair<std::string, std::string> answer_of(const HttpResult& result) {
    json::Value answer = json::parse(result.body);
    if (!answer.is_object() || answer.members().size() != 2 || !answer.find("result") || !answer.find("status"))
      return {"?", result.body};
    return {answer.find("result")->as_string(), answer.find("status")->as_string()};
  }
  static std::pair<std::string, std::string> ok(const std::string& status) { return {"1", status}; }
  static std::pair<std::string, std::string> failed(const std::string& status) { return {"0", status}; }

  // Rows of a query run by the database's owner, as JSON text ("null" without rows).
  static std::string rows(const std::string& sql) { return sandbox().rows(sql); }
  static double count(const std::string& table, const std::string& condition = "1 = 1") {
    return sandbox().count(table, condition);
  }
  // The row counts of every table the service writes, to show that a failed call left them as
  // they were.
  static std::string livestock_counts() {
    return rows(
        "select (select count(*) from norda_pec.recebimento_gado) r, (select count(*) from norda_pec.pesagem_gado) p, "
        "(select count(*) from norda_pec.item_recebimento_gado) i, (select count(*) from norda_pec.lote_abate_curral) c, "
        "(select count(*) from norda_pec.nota_fiscal_produtor) n, (select count(*) from norda_pec.item_nota_fiscal_produtor) ni, "
        "(select count(*) from norda_pec.lote_abate) l, (select count(*) from norda_pec.carcaca_pesagem) cp, "
        "(select count(*) from norda_pec.lote_abate where data_encerramento is not null) fechados, "
        "(select count(*) from norda_pec.lote_abate_curral where id_lote_abate is not null) atribuidos from dual");
  }

  SandboxServer server_{sandbox(), livestock_section()};
};

}  // namespace varonte::livestock::testing
