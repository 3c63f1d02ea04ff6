/*
 * Small conversions between package arguments, session variables and results. A missing argument
 * is treated as NULL.
 */
#include "sandbox/erp/arguments.h"

#include <cmath>
#include <limits>

#include "sandbox/plsql/errors.h"
#include "sandbox/plsql/values.h"

namespace varonte::sandbox::erp {

std::string text_argument(const std::vector<db::Value>& args, std::size_t i) {
  return i < args.size() ? plsql::text_of(args[i]) : std::string();
}

db::Value number_argument(const std::vector<db::Value>& args, std::size_t i) {
  if (i >= args.size()) return db::Value{};
  // The argument is first converted to a number. Integral results are then narrowed to int64 where
  // they fit.
  db::Value number = plsql::convert_for(plsql::TypeSpec{plsql::TypeSpec::Base::Number}, args[i]);
  // A double is narrowed only when it has no fraction and is below the int64 limit in size: 3.0
  // gives 3, and 3.5 stays a double.
  if (auto* d = std::get_if<double>(&number);
      d && std::trunc(*d) == *d && std::fabs(*d) < static_cast<double>(std::numeric_limits<std::int64_t>::max()))
    return static_cast<std::int64_t>(*d);
  if (auto* d = std::get_if<db::Decimal>(&number); d && d->is_integral()) {
    // An integral decimal too large for to_int makes it throw out_of_range, which leaves the
    // decimal as it is.
    try {
      return d->to_int();
    } catch (const std::out_of_range&) {
    }
  }
  return number;
}

// Follows Oracle's rule that the empty text is NULL.
db::Value text_value(std::string text) { return text.empty() ? db::Value{} : db::Value{std::move(text)}; }

db::Value first_value(const Rows& rows) {
  return rows.rows.empty() || rows.rows[0].empty() ? db::Value{} : rows.rows[0][0];
}

db::Value package_variable(const Session& session, const char* name, db::Value fallback) {
  auto it = session.package_variables.find(name);
  return it == session.package_variables.end() || db::is_null(it->second) ? fallback : it->second;
}

void refuse(int code, const std::string& message) { throw plsql::oracle_error(code, message); }

}  // namespace varonte::sandbox::erp
