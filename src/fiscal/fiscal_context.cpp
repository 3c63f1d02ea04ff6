/*
 * Runs one-off queries and reads the company parameter row for the fiscal checks.
 */
#include "fiscal_context.h"

namespace varonte::fiscal {

std::unique_ptr<db::Query> FiscalContext::lookup(const std::string& sql, const db::Binds& binds) const {
  // Each call builds its own query, and the caller owns it; the result is read while the returned
  // pointer lives.
  auto query = std::make_unique<db::Query>(connection, db::QueryDef{.sql = {sql}});
  for (const auto& [name, value] : binds) query->param(name).set(value);
  query->open();
  return query;
}

db::Value FiscalContext::parameter(const std::string& column) const {
  // A closed or empty row gives null, 0 or empty text instead of failing.
  if (!parametros.active() || parametros.is_empty()) return {};
  return parametros[column].value();
}

double FiscalContext::parameter_number(const std::string& column) const {
  if (!parametros.active() || parametros.is_empty()) return 0;
  return parametros[column].as_float();
}

std::string FiscalContext::parameter_text(const std::string& column) const {
  if (!parametros.active() || parametros.is_empty()) return "";
  return parametros[column].as_string();
}

}  // namespace varonte::fiscal
