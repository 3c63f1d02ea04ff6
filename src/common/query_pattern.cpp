/*
 * Appends SQL lines to a query, binds named parameters, reopens it and reports whether any row
 * came back.
 */
#include "common/query_pattern.h"

namespace varonte::common {

bool reopen(db::Query& query, std::initializer_list<std::string> lines, const db::Binds& params) {
  query.close();
  for (const std::string& line : lines) query.sql_add(line);
  for (const auto& [name, value] : params) query.param(name).set(value);
  query.open();
  return !query.is_empty();
}

}  // namespace varonte::common
