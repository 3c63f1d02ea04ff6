#pragma once
// The plain SQLite driver: statements run as written (no dialect translation). It serves the
// local SQL over in-memory tables and the tests of this layer; the sandbox ERP builds its Oracle
// dialect on top of these classes.
//
// - Binds are named ":name"; names match without regard to case and a name used twice in the
//   text is one parameter.
// - Column metadata comes from the declared column types (see column_from_declared_type), and a
//   column read from a table reports whether it belongs to the table's primary key.
// - Values travel typed: decimals as exact Decimal, date-times as DateTime (stored as the text
//   "YYYY-MM-DD HH:MM:SS", with ".mmm" when there are milliseconds), blobs as bytes.
// - Errors are DatabaseError with SQLite's own text and extended error code.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "db/driver.h"

struct sqlite3;

namespace varonte::db::sqlite {

// Column type of a declared SQL type name: NUMBER(p,s)/NUMERIC/DECIMAL -> Decimal,
// *INT* -> Integer, REAL/FLOAT/DOUBLE -> Float, [N]VARCHAR[2](n)/CHAR(n)/TEXT -> String of size
// n, CLOB/LONG -> Memo, DATE/DATETIME/TIMESTAMP -> DateTime, BLOB/RAW -> Blob, else Unknown.
ColumnInfo column_from_declared_type(std::string name, std::string_view declared_type);

// The declared type that gives back a column of this kind ("NUMBER(38)", "VARCHAR(20)", ...).
std::string declared_type_of(const ColumnInfo& column);

// Date-time text as stored, and its reading ("YYYY-MM-DD", optionally followed by a blank or T
// and "HH:MM", ":SS", ".fff").
std::string date_time_text(const DateTime& dt);
std::optional<DateTime> parse_date_time_text(std::string_view text);

class SqliteConnection : public Connection {
 public:
  // Opens (creating when missing) the database file; ":memory:" gives a private in-memory one.
  SqliteConnection(const std::string& path, std::string user);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Statements must not outlive their connection.
  std::unique_ptr<Statement> prepare(std::string_view sql) override;
  void begin() override;
  void commit() override;
  void rollback() override;
  bool in_transaction() const override;
  std::string user() const override { return user_; }

  // Runs SQL text (one or more statements) without binds or results.
  void execute_script(const std::string& sql);
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::string user_;
};

// Driver settings: DataFile = the database file, relative to the settings' folder; without one
// every connection gets its own in-memory database. No login is checked.
class SqliteDriver : public Driver {
 public:
  explicit SqliteDriver(DatabaseSettings settings) : settings_(std::move(settings)) {}
  std::unique_ptr<Connection> connect(const ConnectParams& params) override;

 private:
  DatabaseSettings settings_;
};

std::shared_ptr<Driver> make_sqlite_driver(const DatabaseSettings& settings);

}  // namespace varonte::db::sqlite
