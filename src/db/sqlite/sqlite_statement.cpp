/*
 * Runs one prepared SQLite statement and converts values between Value and SQLite storage. The
 * constructor compiles exactly one statement and reads its column metadata. bind resets the
 * statement and sets each parameter whose name matches. execute steps onto the first row, so
 * errors and rows_affected are known at once. next first hands out that row and then keeps
 * stepping, and value reads the current row's column converted by typed_value.
 */
#include "db/sqlite/sqlite_statement.h"

#include <charconv>
#include <cstring>

#include "db/names.h"
#include "db/sqlite/sqlite_driver.h"

namespace varonte::db::sqlite {
namespace {

// True when the text holds nothing but blanks, semicolons and comments.
bool only_separators(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';') {
      ++i;
    } else if (text.substr(i, 2) == "--") {
      // find leaves i on the newline, which the blank test then consumes. With no newline, the
      // comment runs to the end.
      i = text.find('\n', i);
      if (i == std::string_view::npos) return true;
    } else if (text.substr(i, 2) == "/*") {
      i = text.find("*/", i + 2);
      if (i == std::string_view::npos) return true;
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

std::string column_text(sqlite3_stmt* stmt, int i) {
  auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
  // The length comes from sqlite3_column_bytes, read after sqlite3_column_text, so zero bytes
  // inside the text are kept.
  return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
}

Value stored_value(sqlite3_stmt* stmt, int i) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, i);
    case SQLITE_TEXT: return column_text(stmt, i);
    case SQLITE_BLOB: {
      auto data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, i));
      return Blob(data, data + sqlite3_column_bytes(stmt, i));
    }
    default: return {};
  }
}

// A stored value read as the column's declared type; a value that does not fit it stays as stored.
Value typed_value(sqlite3_stmt* stmt, int i, ColumnType type) {
  Value stored = stored_value(stmt, i);
  if (is_null(stored)) return stored;
  switch (type) {
    case ColumnType::Decimal:
      // Integers convert exactly and doubles go through Decimal::from_double. Text that parses
      // becomes a Decimal, while text that is no number, such as "n/a", stays a string.
      if (auto integer = std::get_if<std::int64_t>(&stored)) return Decimal::from_int(*integer);
      if (auto real = std::get_if<double>(&stored)) return Decimal::from_double(*real);
      if (auto text = std::get_if<std::string>(&stored)) {
        try {
          return Decimal::parse(*text);
        } catch (const std::exception&) {
        }
      }
      return stored;
    case ColumnType::Float:
      if (auto integer = std::get_if<std::int64_t>(&stored)) return static_cast<double>(*integer);
      return stored;
    case ColumnType::String:
    case ColumnType::Memo:
      // Anything but a blob is read in SQLite's text form, so an integer 42 in a String column
      // comes back as "42".
      if (!std::holds_alternative<Blob>(stored)) return column_text(stmt, i);
      return stored;
    case ColumnType::DateTime:
      // Text that is no valid date-time stays as stored.
      if (auto text = std::get_if<std::string>(&stored))
        if (auto dt = parse_date_time_text(*text)) return *dt;
      return stored;
    case ColumnType::Integer:
    case ColumnType::Blob:
    case ColumnType::Unknown: break;
  }
  return stored;
}

void bind_value(sqlite3* db, sqlite3_stmt* stmt, int index, const Value& value) {
  int rc = SQLITE_OK;
  if (is_null(value)) {
    rc = sqlite3_bind_null(stmt, index);
  } else if (auto integer = std::get_if<std::int64_t>(&value)) {
    rc = sqlite3_bind_int64(stmt, index, *integer);
  } else if (auto real = std::get_if<double>(&value)) {
    rc = sqlite3_bind_double(stmt, index, *real);
  } else if (auto decimal = std::get_if<Decimal>(&value)) {
    // Integral decimals bind as integers so that comparisons with integer columns hold exactly.
    std::int64_t i = 0;
    const auto& text = decimal->text();
    // Decimal text is canonical, so "12" reads in full and binds as the integer 12. "12.5" stops
    // at '.' and "99999999999999999999" overflows, so both bind as double.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
    if (ec == std::errc() && end == text.data() + text.size())
      rc = sqlite3_bind_int64(stmt, index, i);
    else
      rc = sqlite3_bind_double(stmt, index, decimal->to_double());
  } else if (auto text = std::get_if<std::string>(&value)) {
    rc = sqlite3_bind_text64(stmt, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  } else if (auto dt = std::get_if<DateTime>(&value)) {
    std::string stored = date_time_text(*dt);
    rc = sqlite3_bind_text64(stmt, index, stored.data(), stored.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  } else if (auto blob = std::get_if<Blob>(&value)) {
    // An empty blob binds as a zero-length blob, so it does not turn into NULL through a null data
    // pointer.
    rc = blob->empty() ? sqlite3_bind_zeroblob(stmt, index, 0)
                       : sqlite3_bind_blob64(stmt, index, blob->data(), blob->size(), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) throw last_error(db);
}

}  // namespace

DatabaseError last_error(sqlite3* db) { return DatabaseError(sqlite3_errmsg(db), sqlite3_extended_errcode(db)); }

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
  const char* tail = nullptr;
  // sqlite3_prepare_v2 compiles only the first statement and points tail at the text after it.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, &tail) != SQLITE_OK)
    throw last_error(db);
  // Text holding only blanks or comments compiles to no statement and leaves stmt_ null.
  if (!stmt_) throw DatabaseError("Empty SQL statement");
  if (!only_separators(std::string_view(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail)))) {
    // The destructor does not run when a constructor throws, so the compiled statement is
    // finalized here.
    sqlite3_finalize(stmt_);
    throw DatabaseError("Only one SQL statement can be run at a time");
  }
  read_columns();
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

void SqliteStatement::read_columns() {
  const int count = sqlite3_column_count(stmt_);
  for (int i = 0; i < count; ++i) {
    const char* declared = sqlite3_column_decltype(stmt_, i);
    ColumnInfo column = column_from_declared_type(sqlite3_column_name(stmt_, i), declared ? declared : "");
    const char* table = sqlite3_column_table_name(stmt_, i);
    const char* origin = sqlite3_column_origin_name(stmt_, i);
    int primary_key = 0;
    // Expression columns have no table or origin name. For them, or when the lookup fails, key
    // stays as column_from_declared_type set it.
    if (table && origin &&
        sqlite3_table_column_metadata(db_, sqlite3_column_database_name(stmt_, i), table, origin, nullptr,
                                      nullptr, nullptr, &primary_key, nullptr) == SQLITE_OK)
      column.key = primary_key != 0;
    columns_.push_back(std::move(column));
  }
}

void SqliteStatement::bind(std::string_view name, const Value& value) {
  sqlite3_reset(stmt_);  // binding needs a statement that is not running; the binds are kept
  // done_ makes next() return false until execute runs the statement again.
  done_ = true;
  row_pending_ = false;
  bool bound = false;
  const int count = sqlite3_bind_parameter_count(stmt_);
  for (int i = 1; i <= count; ++i) {
    const char* parameter = sqlite3_bind_parameter_name(stmt_, i);
    // SQLite's parameter names keep their ':' prefix, so it is skipped before comparing. Every
    // matching index is bound, not only the first one.
    if (parameter && same_name(parameter + 1, name)) {
      bind_value(db_, stmt_, i, value);
      bound = true;
    }
  }
  if (!bound) throw DatabaseError("The statement has no parameter named :" + std::string(name));
}

void SqliteStatement::execute() {
  sqlite3_reset(stmt_);
  done_ = false;
  row_pending_ = step();
  // Only statements without result columns report changes, taken from sqlite3_changes64. Queries
  // report 0.
  rows_affected_ = columns_.empty() ? sqlite3_changes64(db_) : 0;
}

bool SqliteStatement::step() {
  if (done_) return false;
  switch (sqlite3_step(stmt_)) {
    case SQLITE_ROW: return true;
    case SQLITE_DONE: done_ = true; return false;
    // done_ is set before throwing, so later next() calls return false instead of stepping a
    // failed statement.
    default: done_ = true; throw last_error(db_);
  }
}

bool SqliteStatement::next() {
  // The row that execute already stepped onto is delivered first, without stepping again.
  if (row_pending_) {
    row_pending_ = false;
    return true;
  }
  return step();
}

Value SqliteStatement::value(std::size_t column) const {
  if (column >= columns_.size()) throw DatabaseError("Column index out of range");
  // This reads the row the last step stopped on, converted to the column's declared type.
  return typed_value(stmt_, static_cast<int>(column), columns_[column].type);
}

}  // namespace varonte::db::sqlite
