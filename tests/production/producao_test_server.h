#pragma once
// TProducaoAPI behind the real HTTP server, in front of one sandbox ERP per test program: the
// ERP's definition, its demo data and tests/fixtures/production/producao.sql. Calls log in as
// the fixture's user, typed in lower case ("producao"); tests use their own animals and labels,
// so they do not depend on each other's rows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/sandbox_server.h"
#ifdef VARONTE_THROUGH_ORACLE
#include "sandbox_backend.h"
#endif
#include "json/value.h"

namespace varonte::production::testing {

using common::testing::HttpResult;
using common::testing::SandboxDatabases;
using common::testing::SandboxServer;

class ProducaoApiTest : public ::testing::Test {
 protected:
  static SandboxDatabases& sandbox() {
    static SandboxDatabases databases(
        "PRODUCAO_TESTE",
        {VARONTE_PROGRAM_DIR "/sandbox/demo_data.sql", VARONTE_FIXTURES_DIR "/production/producao.sql"});
#ifdef VARONTE_THROUGH_ORACLE
    // The server reaches the same ERP through the Oracle driver and the stand-in client library.
    db::oracle::testing::route_through_standin_once(*databases.databases(), databases.alias(), databases.shared_driver());
#endif
    return databases;
  }

  HttpResult call(const std::string& method, const std::string& path, const std::string& body = "") {
    return server_.call(method, path, body, "producao", "producao");
  }

  // Rows of a query run by the database's owner, as JSON text ("null" without rows).
  static std::string rows(const std::string& sql) { return sandbox().rows(sql); }
  static double count(const std::string& table, const std::string& condition = "1 = 1") {
    return sandbox().count(table, condition);
  }
  // The integration-log entries written since `after` (an id_integracao_log), oldest first.
  static json::Value log_since(double after) {
    return json::parse(rows("select nome_api, nome_recurso, identificador, chave, situacao, json_envio, json_retorno, "
                            "mensagem_retorno from norda_mat.integracao_log where id_integracao_log > " +
                            std::to_string(static_cast<long long>(after)) + " order by id_integracao_log"));
  }
  static double last_log_id() {
    return json::parse(rows("select nvl(max(id_integracao_log), 0) n from norda_mat.integracao_log"))
        .items()[0]
        .find("n")
        ->as_double();
  }
  static std::string member(const json::Value& row, const char* name) {
    const json::Value* value = row.find(name);
    return value && value->is_string() ? value->as_string() : value ? json::write(*value) : "";
  }

  SandboxServer server_{sandbox()};
};

// A JSON object built member by member, in order; members can be replaced or left out.
class Body {
 public:
  Body(std::vector<std::pair<std::string, std::string>> members) : members_(std::move(members)) {}
  // Sets a member to a JSON literal (replacing it where it stands, else appended).
  Body& set(const std::string& key, const std::string& literal) {
    for (auto& [k, v] : members_)
      if (k == key) {
        v = literal;
        return *this;
      }
    members_.emplace_back(key, literal);
    return *this;
  }
  Body& without(const std::string& key) {
    std::erase_if(members_, [&](const auto& m) { return m.first == key; });
    return *this;
  }
  std::string text() const {
    std::string out = "{";
    for (const auto& [k, v] : members_) out += (out.size() > 1 ? "," : "") + ("\"" + k + "\":" + v);
    return out + "}";
  }

 private:
  std::vector<std::pair<std::string, std::string>> members_;
};

inline std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Half carcass `banda` of animal `sequencia` of lot 1 of 2025-02-03 (lot 300, 200 animals
// received); its piece labels are named after the animal and band.
inline Body pesagem(int sequencia, const std::string& banda, const std::string& peso = "130.5") {
  const std::string etiqueta = "P" + std::to_string(sequencia) + banda + "-";
  return Body({{"cnpj_industria", quoted("60.491.735/0001-97")},
               {"id_linha_producao", "1"},
               {"data_abate", quoted("2025-02-03")},
               {"SIF", quoted("1234")},
               {"cnpj_produtor", quoted("38.572.619/0001-43")},
               {"lote_abate", "1"},
               {"sequencia_abate", std::to_string(sequencia)},
               {"banda", quoted(banda)},
               {"codigo_especie", quoted("101")},
               {"codigo_raca", quoted("1")},
               {"codigo_destino", quoted("1")},
               {"codigo_tipificacao", quoted("2")},
               {"codigo_qualidade", quoted("1")},
               {"codigo_idade", quoted("3")},
               {"reclassificar", "0"},
               {"peso_liquido_carcaca", peso},
               {"data_producao", quoted("2025-02-03 09:15:00")},
               {"serial_etiqueta_TR", quoted(etiqueta + "TR")},
               {"serial_etiqueta_DT", quoted(etiqueta + "DT")},
               {"serial_etiqueta_PA", quoted(etiqueta + "PA")},
               {"peso_liquido_tr", "65.5"},
               {"peso_liquido_dt", "50.2"},
               {"peso_liquido_pa", "14.8"},
               {"codigo_produto_tr", quoted("TR01")},
               {"codigo_produto_dt", quoted("DT01")},
               {"codigo_produto_pa", quoted("PA01")}});
}

}  // namespace varonte::production::testing
