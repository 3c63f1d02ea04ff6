/*
 * Converts between db::Value and SQLite's bound parameters and column values, applying the
 * sandbox's Oracle rules on the way in. It also runs the sandbox's own statements through a
 * handle's statement cache. bind_value picks an SQLite storage class for each variant alternative,
 * and column_value maps a result column back by its storage class. run_internal ties the two
 * together: it binds positional parameters, steps the leased statement to its end and collects the
 * rows.
 */
#include "sandbox/sqlite_values.h"

#include <sqlite3.h>

#include <cmath>

#include "sandbox/oracle_text.h"
#include "sandbox/sqlite_handle.h"

namespace varonte::sandbox {

// Every text and byte binding uses SQLITE_TRANSIENT, so SQLite copies the data. The date text in
// particular is a local string that is gone once the lambda returns.
void bind_value(sqlite3_stmt* stmt, int index, const db::Value& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          sqlite3_bind_null(stmt, index);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          sqlite3_bind_int64(stmt, index, v);
        } else if constexpr (std::is_same_v<T, double>) {
          // A whole double below 9.0e18 in magnitude binds as an integer, well inside the int64
          // range: 1523.0 binds as 1523, while 1523.5 stays a double. Larger whole values stay
          // doubles, so the cast cannot overflow.
          if (v == std::floor(v) && std::fabs(v) < 9.0e18) sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(v));
          else sqlite3_bind_double(stmt, index, v);
        } else if constexpr (std::is_same_v<T, db::Decimal>) {
          // An integral Decimal whose text is shorter than 19 characters always fits int64. Longer
          // integral text, and any fraction, goes through to_double.
          if (v.is_integral() && v.text().size() < 19) sqlite3_bind_int64(stmt, index, v.to_int());
          else sqlite3_bind_double(stmt, index, v.to_double());
        } else if constexpr (std::is_same_v<T, std::string>) {
          // An empty string binds as NULL, as Oracle reads ''; the last branch treats empty bytes
          // the same way.
          if (v.empty()) sqlite3_bind_null(stmt, index);
          else sqlite3_bind_text(stmt, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        } else if constexpr (std::is_same_v<T, db::DateTime>) {
          std::string text = date_text(v);
          sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        } else {
          if (v.empty()) sqlite3_bind_null(stmt, index);
          else sqlite3_bind_blob(stmt, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        }
      },
      value);
}

db::Value column_value(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, column);
    case SQLITE_TEXT:
      // The string is built with the byte count, so text holding NUL bytes is kept whole.
      return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                         sqlite3_column_bytes(stmt, column));
    case SQLITE_BLOB: {
      auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, column));
      return db::Blob(bytes, bytes + sqlite3_column_bytes(stmt, column));
    }
    // SQLITE_NULL falls here and becomes the empty alternative.
    default: return std::monostate{};
  }
}

std::vector<std::vector<db::Value>> run_internal(SqliteHandle& handle, const std::string& sql,
                                                 const std::vector<db::Value>& params) {
  // The lease resets the cached statement when it goes out of scope, so bindings and cursor state
  // do not carry into the next use. It does this on the throwing path through fail as well.
  auto lease = handle.prepared(sql);
  sqlite3_stmt* stmt = lease.get();
  for (std::size_t i = 0; i < params.size(); ++i) bind_value(stmt, static_cast<int>(i + 1), params[i]);
  std::vector<std::vector<db::Value>> rows;
  for (;;) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    // Any step result other than ROW or DONE, such as busy or a constraint failure, throws
    // SqliteError through the handle.
    if (rc != SQLITE_ROW) handle.fail();
    std::vector<db::Value> row;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) row.push_back(column_value(stmt, c));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace varonte::sandbox
