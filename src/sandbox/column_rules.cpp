/*
 * Wraps a value expression written into a column in a call to the SQL function that fits it,
 * chosen by the column's declared type. Also formats the ORA-12899 message.
 */
#include "sandbox/column_rules.h"

#include "sandbox/result_set.h"

namespace varonte::sandbox {

Nodes fitted_to_column(Nodes value, const TableDef& table, const std::string& column) {
  const ColumnDef* def = table.column(column);
  // A column that is not found (the lookup is exact, so the name must be upper case) or a bare
  // NULL is returned untouched.
  if (!def || (value.size() == 1 && value[0].is_word("NULL"))) return value;
  db::ColumnInfo info = column_info_of_type(column, def->type);
  Nodes args = std::move(value);
  // The comma is pushed up front for the numeric and text cases. The date and default cases pop it
  // again, so a DATE column gives ORA_FIT_DATE(value) and other types give the bare value.
  args.push_back(symbol_node(","));
  switch (info.type) {
    case db::ColumnType::Decimal:
      args.push_back(word_node(std::to_string(info.precision)));
      args.push_back(symbol_node(","));
      args.push_back(word_node(std::to_string(info.scale)));
      return {word_node("ORA_FIT_NUMBER"), group_node(std::move(args))};
    case db::ColumnType::String:
      args.push_back(word_node(std::to_string(info.size)));
      args.push_back(symbol_node(","));
      // The text case also passes the quoted "SCHEMA"."TABLE"."COLUMN" as a string argument.
      args.push_back(string_node("\"" + table.schema + "\".\"" + table.name + "\".\"" + def->name + "\""));
      return {word_node("ORA_FIT_TEXT"), group_node(std::move(args))};
    case db::ColumnType::DateTime:
      args.pop_back();
      return {word_node("ORA_FIT_DATE"), group_node(std::move(args))};
    default:
      args.pop_back();
      return args;
  }
}

std::string value_too_large(const std::string& quoted_column, long long actual, long long maximum) {
  return "ORA-12899: value too large for column " + quoted_column + " (actual: " + std::to_string(actual) +
         ", maximum: " + std::to_string(maximum) + ")";
}

}  // namespace varonte::sandbox
