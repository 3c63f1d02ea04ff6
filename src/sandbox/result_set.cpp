/*
 * Turns the rows of a stepped SQLite statement into a ResultSet with Oracle-style column info.
 * read_rows first collects every row as raw values. For each column it then picks a type: the
 * catalog's declared type of the source column, else SQLite's declared type, else the translator's
 * class for that column name, else the first non-null value. Each column's values are then
 * converted in place to that type.
 */
#include "sandbox/result_set.h"

#include <sqlite3.h>

#include <cmath>

#include "sandbox/oracle_text.h"
#include "sandbox/sqlite_values.h"

namespace varonte::sandbox {
namespace {

// Reads the numbers in parentheses, e.g. "NUMBER(10, 2)" gives {10, 2}, "VARCHAR2(60)" gives {60,
// 0} and "DATE" gives {0, 0}; atoi skips leading blanks and stops at the first non-digit.
std::pair<int, int> arguments(const std::string& type) {
  std::size_t open = type.find('(');
  if (open == std::string::npos) return {0, 0};
  int first = std::atoi(type.c_str() + open + 1);
  std::size_t comma = type.find(',', open);
  return {first, comma == std::string::npos ? 0 : std::atoi(type.c_str() + comma + 1)};
}

// A whole double below 9e15 in magnitude becomes an int64 (3.0 -> 3); fractions, larger values,
// infinities and NaN stay doubles.
db::Value whole_if_possible(double d) {
  if (d == std::floor(d) && std::fabs(d) < 9.0e15) return static_cast<std::int64_t>(d);
  return d;
}

// Values that do not convert to the column's type are returned unchanged rather than raising an
// error.
db::Value converted(db::Value raw, db::ColumnType type) {
  switch (type) {
    case db::ColumnType::Decimal:
    case db::ColumnType::Integer:
      if (auto* d = std::get_if<double>(&raw)) return whole_if_possible(*d);
      if (auto* s = std::get_if<std::string>(&raw))
        if (auto n = parse_number(*s)) return whole_if_possible(*n);
      return raw;
    case db::ColumnType::String:
    case db::ColumnType::Memo:
      if (auto* i = std::get_if<std::int64_t>(&raw)) return number_text(*i);
      if (auto* d = std::get_if<double>(&raw)) return number_text(*d);
      if (auto* s = std::get_if<std::string>(&raw); s && s->empty()) return std::monostate{};
      return raw;
    case db::ColumnType::DateTime:
      if (auto* s = std::get_if<std::string>(&raw))
        if (auto date = parse_date_text(*s)) return *date;
      return raw;
    case db::ColumnType::Blob:
      if (auto* s = std::get_if<std::string>(&raw)) return db::Blob(s->begin(), s->end());
      return raw;
    // For untyped columns, empty text becomes NULL, and only 19-character text that parses as a
    // date becomes a date.
    default:
      if (auto* s = std::get_if<std::string>(&raw)) {
        if (s->empty()) return std::monostate{};
        if (auto date = parse_date_text(*s); date && s->size() == 19) return *date;
      }
      return raw;
  }
}

// The type of a column without a declared type, from its first value that is not null.
db::ColumnType type_of_values(const std::vector<std::vector<db::Value>>& rows, std::size_t column) {
  // Empty text is skipped like NULL, so empty, then 12.5 gives Decimal; a column of only NULLs and
  // empty text stays Unknown.
  for (const auto& row : rows) {
    const db::Value& v = row[column];
    if (std::holds_alternative<std::int64_t>(v) || std::holds_alternative<double>(v)) return db::ColumnType::Decimal;
    if (auto* s = std::get_if<std::string>(&v)) {
      if (s->empty()) continue;
      return s->size() == 19 && is_date_text(*s) ? db::ColumnType::DateTime : db::ColumnType::String;
    }
    if (std::holds_alternative<db::Blob>(v)) return db::ColumnType::Blob;
  }
  return db::ColumnType::Unknown;
}

}  // namespace

// Matches the text before '(' exactly, so "NUMBER(10,2)" gives Decimal 10,2 and bare "VARCHAR2"
// gives String size 1; an unlisted base leaves info.type at its default, for later steps to
// decide.
db::ColumnInfo column_info_of_type(const std::string& name, const std::string& declared_type) {
  db::ColumnInfo info;
  info.name = name;
  auto [first, second] = arguments(declared_type);
  std::string base = declared_type.substr(0, declared_type.find('('));
  if (base == "NUMBER") {
    info.type = db::ColumnType::Decimal;
    info.precision = first;
    info.scale = second;
  } else if (base == "FLOAT") {
    info.type = db::ColumnType::Float;
  } else if (base == "VARCHAR2" || base == "CHAR") {
    info.type = db::ColumnType::String;
    info.size = first ? first : 1;
  } else if (base == "DATE") {
    info.type = db::ColumnType::DateTime;
  } else if (base == "CLOB") {
    info.type = db::ColumnType::Memo;
  } else if (base == "BLOB") {
    info.type = db::ColumnType::Blob;
  }
  return info;
}

// All rows are read before any column info is built, because an untyped column is typed from its
// values. On a step error, the rows already read stay in out, and out.columns is left untouched.
int read_rows(sqlite3_stmt* stmt, const Catalog& catalog, const Translation* translation, ResultSet& out) {
  int count = sqlite3_column_count(stmt);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::vector<db::Value> row;
    row.reserve(count);
    for (int c = 0; c < count; ++c) row.push_back(column_value(stmt, c));
    out.rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) return rc;
  out.columns.clear();
  for (int c = 0; c < count; ++c) {
    std::string name = sqlite3_column_name(stmt, c);
    db::ColumnInfo info;
    info.name = name;
    const char* table = sqlite3_column_table_name(stmt, c);
    const char* origin = sqlite3_column_origin_name(stmt, c);
    const ColumnDef* declared = nullptr;
    // SQLite gives no table or origin for expression columns, so those skip the catalog lookup.
    if (table && origin)
      if (const TableDef* t = catalog.table_by_storage(table)) declared = t->column(origin);
    const char* decltype_text = sqlite3_column_decltype(stmt, c);
    if (declared) {
      info = column_info_of_type(name, declared->type);
      info.key = declared->primary_key;
    } else if (decltype_text) {
      info = column_info_of_type(name, decltype_text);
    }
    if (info.type == db::ColumnType::Unknown && translation) {
      auto found = translation->value_classes.find(name);
      ValueClass known = found == translation->value_classes.end() ? ValueClass::Unknown : found->second;
      if (known == ValueClass::Text) info.type = db::ColumnType::String;
      if (known == ValueClass::Date) info.type = db::ColumnType::DateTime;
    }
    if (info.type == db::ColumnType::Unknown) info.type = type_of_values(out.rows, static_cast<std::size_t>(c));
    for (auto& row : out.rows) row[c] = converted(std::move(row[c]), info.type);
    out.columns.push_back(std::move(info));
  }
  return rc;
}

}  // namespace varonte::sandbox
