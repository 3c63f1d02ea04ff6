/*
 * Builds the INSERT, UPDATE and DELETE text and named binds for one row of a query's table.
 * fields, values and as_read are parallel vectors indexed alike, and only fields that is_column
 * accepts take part. The Update flag picks the written fields. where_clause adds the conditions
 * that locate the row and appends its ":OLD_" binds to the same list.
 */
#include "db/update_sql.h"

#include "db/driver.h"
#include "db/names.h"

namespace varonte::db {
namespace {

// A column named by a reserved word of the SQL language (e.g. DEFAULT) is written quoted.
std::string column(const std::string& name) {
  static const char* const reserved[] = {"ACCESS", "AUDIT", "COMMENT", "DATE", "DEFAULT", "FILE", "GROUP", "LEVEL",
                                         "MODE", "NUMBER", "ORDER", "RESOURCE", "ROW", "ROWID", "SESSION", "SIZE",
                                         "START", "UID", "USER"};
  for (const char* word : reserved)
    if (same_name(name, word)) return "\"" + name + "\"";
  return name;
}

// " WHERE ..." locating the row by its values as read.
std::string where_clause(const std::string& table, const std::vector<FieldDef>& fields,
                         const std::vector<Value>& as_read, Binds& binds) {
  bool has_key = false;
  for (const auto& field : fields) has_key = has_key || (is_column(field) && field.has(Key));
  // If any column has Key, only Key columns locate the row; otherwise all Where columns do.
  const FieldFlag locating = has_key ? Key : Where;
  std::string sql;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!is_column(fields[i]) || !fields[i].has(locating)) continue;
    sql += sql.empty() ? " WHERE " : " AND ";
    if (is_null(as_read[i])) {
      sql += column(fields[i].name) + " IS NULL";
    } else {
      // The OLD_ prefix keeps these binds apart from SET binds of the same column, as in "Q = :Q
      // WHERE Q = :OLD_Q".
      sql += column(fields[i].name) + " = :OLD_" + fields[i].name;
      binds.emplace_back("OLD_" + fields[i].name, as_read[i]);
    }
  }
  if (sql.empty())
    throw DatabaseError("Cannot locate the row to write in " + table + ": the query has no key or where fields");
  return sql;
}

}  // namespace

WriteStatement insert_statement(const std::string& table, const std::vector<FieldDef>& fields,
                                const std::vector<Value>& values) {
  WriteStatement out;
  std::string columns, binds;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Null values are left out of the column list, so those columns get whatever the table gives
    // on insert.
    if (!is_column(fields[i]) || !fields[i].has(Update) || is_null(values[i])) continue;
    if (!columns.empty()) columns += ", ", binds += ", ";
    columns += column(fields[i].name);
    binds += ":" + fields[i].name;
    out.binds.emplace_back(fields[i].name, values[i]);
  }
  if (columns.empty()) throw DatabaseError("Nothing to insert into " + table + ": no written field holds a value");
  out.sql = "INSERT INTO " + table + " (" + columns + ") VALUES (" + binds + ")";
  return out;
}

std::optional<WriteStatement> update_statement(const std::string& table, const std::vector<FieldDef>& fields,
                                               const std::vector<Value>& as_read, const std::vector<Value>& values) {
  WriteStatement out;
  std::string assignments;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Fields whose value equals the value as read are not written. A row with no changes therefore
    // returns nothing before where_clause could throw.
    if (!is_column(fields[i]) || !fields[i].has(Update) || values[i] == as_read[i]) continue;
    if (!assignments.empty()) assignments += ", ";
    assignments += column(fields[i].name) + " = :" + fields[i].name;
    out.binds.emplace_back(fields[i].name, values[i]);
  }
  if (assignments.empty()) return std::nullopt;
  // where_clause runs after the SET binds are collected and appends its own binds after them.
  out.sql = "UPDATE " + table + " SET " + assignments + where_clause(table, fields, as_read, out.binds);
  return out;
}

WriteStatement delete_statement(const std::string& table, const std::vector<FieldDef>& fields,
                                const std::vector<Value>& as_read) {
  WriteStatement out;
  out.sql = "DELETE FROM " + table + where_clause(table, fields, as_read, out.binds);
  return out;
}

}  // namespace varonte::db
