#pragma once
// A sandbox ERP with two users and a table of every column kind, reached through the Oracle
// driver and the stand-in client library under an alias of its own (settings per test).
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "db/oracle/oracle_driver.h"
#include "sandbox/sandbox_driver.h"
#include "sandbox_backend.h"

namespace varonte::db::oracle::testing {

inline constexpr const char* kSchema = R"sql(
CREATE USER integra IDENTIFIED BY "Segredo#1";
CREATE USER outro IDENTIFIED BY outro;
CREATE TABLE norda.amostra (
  id     NUMBER(38) PRIMARY KEY,
  nome   VARCHAR2(40),
  valor  NUMBER(15,2),
  taxa   FLOAT,
  quando DATE,
  texto  CLOB,
  dados  BLOB,
  livre  NUMBER);
INSERT INTO norda.amostra (id, nome, valor, taxa, quando, livre)
  VALUES (1, 'Linguiça', 12.5, 0.25, TO_DATE('2024-05-31 10:20:30', 'YYYY-MM-DD HH24:MI:SS'), -7.125);
INSERT INTO norda.amostra (id, nome) VALUES (2, NULL);
)sql";

class OracleStandinTest : public ::testing::Test {
 protected:
  explicit OracleStandinTest(const std::map<std::string, std::string>& settings = {})
      : alias_("ORA_TESTE_" + std::to_string(++counter())) {
    sandbox::SandboxSettings sandbox_settings;
    sandbox_settings.name = alias_;
    sandbox_settings.data_file = ":memory:";
    sandbox_ = std::make_shared<sandbox::SandboxDriver>(sandbox_settings);
    sandbox_->run_script(kSchema);
    route_through_standin(*databases_, alias_, sandbox_, settings);
  }

  // A connection through the Oracle driver with the role enabled, as the services connect.
  std::unique_ptr<Connection> oracle(const std::string& user = "integra", const std::string& password = "Segredo#1") {
    auto connection = databases_->connect({alias_, user, password});
    connection->prepare("SET ROLE NORDA_USER IDENTIFIED BY " + sandbox::SandboxSettings{}.role_password)->execute();
    return connection;
  }
  // The same login straight on the sandbox driver.
  std::unique_ptr<Connection> direct(const std::string& user = "integra", const std::string& password = "Segredo#1") {
    auto connection = sandbox_->connect({alias_, user, password});
    connection->prepare("SET ROLE NORDA_USER IDENTIFIED BY " + sandbox::SandboxSettings{}.role_password)->execute();
    return connection;
  }
  // Rows of a query run by the sandbox's owner (what is committed), one text per row.
  std::vector<std::string> committed(const std::string& sql) {
    auto owner = sandbox_->connect_as_owner();
    return rows(*owner, sql);
  }
  static std::vector<std::string> rows(Connection& connection, const std::string& sql) {
    auto statement = connection.prepare(sql);
    statement->execute();
    std::vector<std::string> out;
    while (statement->next()) {
      std::string row;
      for (std::size_t c = 0; c < statement->columns().size(); ++c) row += (c ? "|" : "") + text(statement->value(c));
      out.push_back(row);
    }
    return out;
  }
  // A value as text, the same for every representation of one number.
  static std::string text(const Value& v) {
    if (is_null(v)) return "null";
    if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) return Decimal::from_double(*d).text();
    if (auto* d = std::get_if<Decimal>(&v)) return d->text();
    if (auto* s = std::get_if<std::string>(&v)) return "'" + *s + "'";
    if (auto* t = std::get_if<DateTime>(&v))
      return std::to_string(t->year) + "-" + std::to_string(t->month) + "-" + std::to_string(t->day) + " " +
             std::to_string(t->hour) + ":" + std::to_string(t->minute) + ":" + std::to_string(t->second);
    return "blob of " + std::to_string(std::get<Blob>(v).size());
  }
  OracleDriver& driver() { return dynamic_cast<OracleDriver&>(*databases_->driver_for(alias_)); }

  static int& counter() {
    static int n = 0;
    return n;
  }

  std::string alias_;
  std::shared_ptr<sandbox::SandboxDriver> sandbox_;
  std::shared_ptr<Databases> databases_ = std::make_shared<Databases>();
};

}  // namespace varonte::db::oracle::testing
