/*
 * Runs the Session interface over an in-memory SQLite database kept inside one open transaction.
 * query, execute and evaluate all pass through run, which records the text in received, prepares
 * it and binds values by name. run then reads column names and rows into db::Value and throws
 * db::DatabaseError on any failure. script runs several statements with no binds and records
 * nothing.
 */
#include "fake_session.h"

#include <memory>

#include "db/driver.h"
#include "db/names.h"

namespace varonte::sandbox::testing {
namespace {

// SQLite's unique failure becomes Oracle's text with code 1: "UNIQUE constraint failed: item.id"
// gives "ORA-00001: unique constraint (item.id) violated". Other errors keep SQLite's message.
[[noreturn]] void fail(sqlite3* db) {
  std::string message = sqlite3_errmsg(db);
  const std::string unique = "UNIQUE constraint failed: ";
  if (message.rfind(unique, 0) == 0)
    throw db::DatabaseError("ORA-00001: unique constraint (" + message.substr(unique.size()) + ") violated", 1);
  throw db::DatabaseError(message);
}

// Decimals are bound as doubles, and any alternative not listed binds NULL. SQLITE_TRANSIENT makes
// SQLite copy the text.
void bind(sqlite3_stmt* stmt, int index, const db::Value& value) {
  if (auto* i = std::get_if<std::int64_t>(&value)) sqlite3_bind_int64(stmt, index, *i);
  else if (auto* d = std::get_if<double>(&value)) sqlite3_bind_double(stmt, index, *d);
  else if (auto* n = std::get_if<db::Decimal>(&value)) sqlite3_bind_double(stmt, index, n->to_double());
  else if (auto* s = std::get_if<std::string>(&value)) sqlite3_bind_text(stmt, index, s->c_str(), -1, SQLITE_TRANSIENT);
  else sqlite3_bind_null(stmt, index);
}

// BLOB and NULL columns both come back as an empty db::Value.
db::Value column(sqlite3_stmt* stmt, int i) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return std::int64_t{sqlite3_column_int64(stmt, i)};
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, i);
    case SQLITE_TEXT: return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
    default: return db::Value{};
  }
}

}  // namespace

FakeSession::FakeSession() {
  sqlite3_open(":memory:", &db_);
  // Opens the transaction that every later statement runs inside; execute reopens it after COMMIT
  // or ROLLBACK.
  sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
}

FakeSession::~FakeSession() { sqlite3_close(db_); }

void FakeSession::script(const std::string& sql) {
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(db_);
}

Rows FakeSession::run(std::string_view sql, const Binds& binds, std::int64_t* changes) {
  received.emplace_back(sql);
  sqlite3_stmt* raw = nullptr;
  // Only the first statement of sql is compiled; several statements go through script.
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) fail(db_);
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, sqlite3_finalize);
  for (int i = 1; i <= sqlite3_bind_parameter_count(raw); ++i) {
    // Skips the prefix character, so :id is compared with a bind named id. A parameter that no
    // bind names stays unbound and reads as NULL.
    std::string_view name = sqlite3_bind_parameter_name(raw, i) + 1;
    for (const auto& [bind_name, value] : binds)
      if (db::same_name(bind_name, name)) bind(raw, i, value);
  }
  Rows rows;
  for (int i = 0; i < sqlite3_column_count(raw); ++i) rows.columns.push_back(db::upper_name(sqlite3_column_name(raw, i)));
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    std::vector<db::Value> row;
    for (int i = 0; i < sqlite3_column_count(raw); ++i) row.push_back(column(raw, i));
    rows.rows.push_back(std::move(row));
  }
  // A step ending in anything but SQLITE_DONE throws, dropping the rows already read.
  if (rc != SQLITE_DONE) fail(db_);
  // sqlite3_changes reports the latest INSERT, UPDATE or DELETE, so after a SELECT it still holds
  // the earlier statement's count.
  if (changes) *changes = sqlite3_changes(db_);
  return rows;
}

Rows FakeSession::query(std::string_view sql, const Binds& binds) { return run(sql, binds, nullptr); }

std::int64_t FakeSession::execute(std::string_view sql, const Binds& binds) {
  std::int64_t changes = 0;
  run(sql, binds, &changes);
  if (db::same_name(sql, "COMMIT") || db::same_name(sql, "ROLLBACK")) script("BEGIN");
  return changes;
}

db::Value FakeSession::evaluate(std::string_view expression, const Binds& binds) {
  Rows rows = run("SELECT " + std::string(expression), binds, nullptr);
  return rows.rows.at(0).at(0);
}

}  // namespace varonte::sandbox::testing
