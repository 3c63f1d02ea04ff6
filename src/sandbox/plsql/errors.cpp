/*
 * Builds DatabaseError values in Oracle's message format and maps predefined exception names to
 * error numbers. A single static table pairs each name with its number and message text.
 * predefined_exception reads that table by name, and predefined_error reads it by number.
 * error_code recovers the number from an error, preferring its stored code and otherwise parsing
 * an "ORA-" prefix in its text.
 */
#include "sandbox/plsql/errors.h"

#include <fmt/format.h>

#include <cctype>
#include <map>

namespace varonte::sandbox::plsql {
namespace {

struct Predefined {
  int code;
  const char* text;
};

const std::map<std::string_view, Predefined>& predefined_table() {
  static const std::map<std::string_view, Predefined> table = {
      {"NO_DATA_FOUND", {1403, "no data found"}},
      {"TOO_MANY_ROWS", {1422, "exact fetch returns more than requested number of rows"}},
      {"DUP_VAL_ON_INDEX", {1, "unique constraint (.) violated"}},
      {"ZERO_DIVIDE", {1476, "divisor is equal to zero"}},
      {"INVALID_NUMBER", {1722, "invalid number"}},
      {"VALUE_ERROR", {6502, "PL/SQL: numeric or value error"}},
      {"INVALID_CURSOR", {1001, "invalid cursor"}},
      {"CURSOR_ALREADY_OPEN", {6511, "PL/SQL: cursor already open"}},
      {"CASE_NOT_FOUND", {6592, "CASE not found while executing CASE statement"}},
  };
  return table;
}

}  // namespace

db::DatabaseError oracle_error(int code, std::string_view text) {
  // The code is zero-padded to five digits: 1403 becomes "ORA-01403: no data found".
  return db::DatabaseError(fmt::format("ORA-{:05d}: {}", code, text), code);
}

db::DatabaseError compile_error(int line, int column, std::string_view pls_text) {
  return db::DatabaseError(fmt::format("ORA-06550: line {}, column {}:\n{}", line, column, pls_text), 6550);
}

db::DatabaseError undeclared(int line, int column, std::string_view identifier) {
  return compile_error(line, column, fmt::format("PLS-00201: identifier '{}' must be declared", identifier));
}

int error_code(const db::DatabaseError& error) {
  // A nonzero stored code wins over whatever the text says.
  if (error.code() != 0) return error.code();
  std::string_view text = error.what();
  if (text.substr(0, 4) != "ORA-") return 0;
  int code = 0;
  std::size_t i = 4;
  // Reads at most the five characters at positions 4 to 8, and succeeds only if all five are
  // digits: "ORA-01476: ..." gives 1476, while "ORA-12: x" gives 0.
  for (; i < text.size() && i < 9 && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    code = code * 10 + (text[i] - '0');
  return i == 9 ? code : 0;
}

std::optional<int> predefined_exception(std::string_view upper_name) {
  auto it = predefined_table().find(upper_name);
  if (it == predefined_table().end()) return std::nullopt;
  return it->second.code;
}

db::DatabaseError predefined_error(int code) {
  // This is a linear scan by number; a code missing from the table still produces "ORA-NNNNN: "
  // with empty text.
  for (const auto& [name, entry] : predefined_table())
    if (entry.code == code) return oracle_error(code, entry.text);
  return oracle_error(code, "");
}

int sqlcode_of(int code) {
  // 1403 maps to +100; code 0, a user exception without EXCEPTION_INIT, maps to +1; every other
  // code is negated, so 1476 gives -1476.
  if (code == 1403) return 100;
  return code == 0 ? 1 : -code;
}

}  // namespace varonte::sandbox::plsql
