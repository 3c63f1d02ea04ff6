#pragma once
// A database alias "TESTE" on the plain SQLite driver, in a fresh file per test, with the
// statements of a connector recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/query.h"
#include "db/sqlite/sqlite_driver.h"

namespace varonte::db {

struct Logged {
  std::string sql;
  Binds binds;
};

class SqliteFixture : public ::testing::Test {
 protected:
  SqliteFixture() {
    dir_ = std::filesystem::temp_directory_path() /
           ("varonte_db_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    databases.add_driver("sqlite", sqlite::make_sqlite_driver);
    DatabaseSettings settings;
    settings.driver = "sqlite";
    settings.values["DataFile"] = "teste.db";
    settings.base_dir = dir_.string();
    databases.configure("TESTE", settings);
  }
  ~SqliteFixture() override { std::filesystem::remove_all(dir_); }

  // A connector to the alias that records what it sends.
  std::unique_ptr<Connector> connector(std::vector<Logged>* log = nullptr) {
    auto c = std::make_unique<Connector>(databases);
    c->params = {"TESTE", "ana", "secret"};
    if (log) c->statement_log = [log](std::string_view sql, const Binds& binds) { log->push_back({std::string(sql), binds}); };
    return c;
  }

  Databases databases;

 private:
  std::filesystem::path dir_;
};

}  // namespace varonte::db
