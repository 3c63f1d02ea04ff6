#pragma once
// A temporary sandbox built from a small definition script, and short ways to run statements.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/driver.h"
#include "sandbox/sandbox_driver.h"

namespace varonte::sandbox::testing {

inline std::unique_ptr<SandboxDriver> make_sandbox(std::string_view script = "") {
  SandboxSettings settings;
  settings.data_file = ":memory:";
  auto driver = std::make_unique<SandboxDriver>(settings);
  if (!script.empty()) driver->run_script(script);
  return driver;
}

using Row = std::vector<db::Value>;

// Runs a statement with binds (name, value) and returns all its rows.
inline std::vector<Row> rows_of(db::Connection& c, std::string_view sql, const Binds& binds = {}) {
  auto statement = c.prepare(sql);
  for (const auto& [name, value] : binds) statement->bind(name, value);
  statement->execute();
  std::vector<Row> rows;
  while (statement->next()) {
    Row row;
    for (std::size_t i = 0; i < statement->columns().size(); ++i) row.push_back(statement->value(i));
    rows.push_back(std::move(row));
  }
  return rows;
}

inline std::int64_t run(db::Connection& c, std::string_view sql, const Binds& binds = {}) {
  auto statement = c.prepare(sql);
  for (const auto& [name, value] : binds) statement->bind(name, value);
  statement->execute();
  return statement->rows_affected();
}

// The single value of a one-row, one-column query.
inline db::Value scalar(db::Connection& c, std::string_view sql, const Binds& binds = {}) {
  auto rows = rows_of(c, sql, binds);
  if (rows.size() != 1 || rows[0].size() != 1) throw std::runtime_error("not one value: " + std::string(sql));
  return rows[0][0];
}

// The database error text of a statement that must fail.
inline std::string error_of(db::Connection& c, std::string_view sql, const Binds& binds = {}) {
  try {
    run(c, sql, binds);
  } catch (const db::DatabaseError& e) {
    return e.what();
  }
  return "(no error)";
}

inline db::Value text(const char* s) { return std::string(s); }
inline db::Value num(std::int64_t i) { return i; }
inline const db::Value null{};

}  // namespace varonte::sandbox::testing
