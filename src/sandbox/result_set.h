#pragma once
// Rows of a finished statement as Oracle would report them: column types, sizes and precision
// from the declared Oracle type of the column they come from (NUMBER(38) -> Decimal 38,
// VARCHAR2(60) -> String 60, DATE -> DateTime...), else from what the translator knows of the
// expression (TO_CHAR -> text, SYSDATE -> date) and the values themselves.
#include <cstdint>
#include <vector>

#include "db/driver.h"
#include "sandbox/catalog.h"
#include "sandbox/translator.h"

struct sqlite3_stmt;

namespace varonte::sandbox {

struct ResultSet {
  std::vector<db::ColumnInfo> columns;
  std::vector<std::vector<db::Value>> rows;
  std::int64_t rows_affected = 0;
};

// Column info of a declared Oracle type.
db::ColumnInfo column_info_of_type(const std::string& name, const std::string& declared_type);

// Steps the statement to its end (the caller handles errors of sqlite3_step by the returned code).
// Returns the SQLite result code of the last step (SQLITE_DONE on success).
int read_rows(sqlite3_stmt* stmt, const Catalog& catalog, const Translation* translation, ResultSet& out);

}  // namespace varonte::sandbox
