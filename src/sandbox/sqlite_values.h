#pragma once
// db::Value <-> SQLite values, with the sandbox's Oracle rules: an empty text binds as NULL,
// a date binds as its 'YYYY-MM-DD HH:MM:SS' text, a whole number binds as an integer (so that
// 1523.0 reads back, and converts to text, as 1523).
#include <string>
#include <vector>

#include "db/value.h"

struct sqlite3_stmt;

namespace varonte::sandbox {

class SqliteHandle;

void bind_value(sqlite3_stmt* stmt, int index, const db::Value& value);
db::Value column_value(sqlite3_stmt* stmt, int column);  // as stored: integer, double, text, bytes

// Runs one statement of the sandbox's own bookkeeping with positional parameters; returns the
// rows it produced.
std::vector<std::vector<db::Value>> run_internal(SqliteHandle& handle, const std::string& sql,
                                                 const std::vector<db::Value>& params = {});

}  // namespace varonte::sandbox
