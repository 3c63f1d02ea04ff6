/*
 * Opens SQLite databases for the driver and runs transaction control as plain SQL.
 * SqliteDriver::connect turns the DataFile setting into a path and builds a SqliteConnection. The
 * connection owns the sqlite3 handle until it is destroyed and passes it to each SqliteStatement
 * it prepares.
 */
#include <sqlite3.h>

#include <filesystem>

#include "db/sqlite/sqlite_driver.h"
#include "db/sqlite/sqlite_statement.h"

namespace varonte::db::sqlite {

SqliteConnection::SqliteConnection(const std::string& path, std::string user) : user_(std::move(user)) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // sqlite3_open_v2 can return a handle even when it fails, so its error text is read before the
    // handle is closed.
    DatabaseError error = db_ ? last_error(db_) : DatabaseError("Cannot open database " + path);
    sqlite3_close(db_);
    throw error;
  }
  // Extended codes make errors carry SQLite's detailed result codes. The busy timeout waits up to
  // 5000 ms on a locked database before failing.
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 5000);
}

SqliteConnection::~SqliteConnection() { sqlite3_close_v2(db_); }

std::unique_ptr<Statement> SqliteConnection::prepare(std::string_view sql) {
  return std::make_unique<SqliteStatement>(db_, sql);
}

void SqliteConnection::execute_script(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    DatabaseError error(message ? message : sqlite3_errmsg(db_), sqlite3_extended_errcode(db_));
    sqlite3_free(message);
    throw error;
  }
}

void SqliteConnection::begin() { execute_script("BEGIN"); }
void SqliteConnection::commit() { execute_script("COMMIT"); }
void SqliteConnection::rollback() {
  // Calling rollback with no open transaction does nothing instead of raising SQLite's error.
  if (in_transaction()) execute_script("ROLLBACK");
}
bool SqliteConnection::in_transaction() const { return sqlite3_get_autocommit(db_) == 0; }

std::unique_ptr<Connection> SqliteDriver::connect(const ConnectParams& params) {
  std::string path = settings_.value("DataFile");
  if (path.empty()) {
    path = ":memory:";
  } else if (std::filesystem::path(path).is_relative() && !settings_.base_dir.empty()) {
    // A relative DataFile is taken from the settings' folder, so "x.db" with base_dir "cfg"
    // becomes "cfg/x.db".
    path = (std::filesystem::path(settings_.base_dir) / path).string();
  }
  return std::make_unique<SqliteConnection>(path, params.user);
}

std::shared_ptr<Driver> make_sqlite_driver(const DatabaseSettings& settings) {
  return std::make_shared<SqliteDriver>(settings);
}

}  // namespace varonte::db::sqlite
