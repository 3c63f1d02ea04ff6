#pragma once
// One prepared SQLite statement of SqliteConnection (internal to the driver).
#include <sqlite3.h>

#include <vector>

#include "db/driver.h"

namespace varonte::db::sqlite {

class SqliteStatement : public Statement {
 public:
  SqliteStatement(sqlite3* db, std::string_view sql);
  ~SqliteStatement() override;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  void bind(std::string_view name, const Value& value) override;
  void execute() override;
  const std::vector<ColumnInfo>& columns() const override { return columns_; }
  bool next() override;
  Value value(std::size_t column) const override;
  std::int64_t rows_affected() const override { return rows_affected_; }

 private:
  void read_columns();
  bool step();  // true when a row is ready

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::vector<ColumnInfo> columns_;
  bool row_pending_ = false;  // execute() already stepped onto the first row
  bool done_ = true;
  std::int64_t rows_affected_ = 0;
};

// The error of the last failed call on the database, as DatabaseError.
DatabaseError last_error(sqlite3* db);

}  // namespace varonte::db::sqlite
