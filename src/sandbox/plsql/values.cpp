/*
 * Converts db::Value variants for the PL/SQL interpreter. text_of renders values as Oracle prints
 * them, number_from_text parses text into int64 or Decimal, and is_true decides conditions.
 * convert_for coerces a value to a declared TypeSpec on assignment, using the helpers here.
 * Conversion failures raise ORA-06502 through oracle_error.
 */
#include "sandbox/plsql/values.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "sandbox/plsql/errors.h"

namespace varonte::sandbox::plsql {
namespace {

// Oracle writes numbers between -1 and 1 without the zero before the point.
std::string oracle_number_text(std::string text) {
  // "0.5" becomes ".5" and "-0.25" becomes "-.25". "10.5" is untouched because both prefix checks
  // are anchored at position 0.
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);
  else if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
  return text;
}

// Skips UTF-8 continuation bytes (10xxxxxx), so VARCHAR2(n) limits count characters rather than
// bytes.
std::size_t characters(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

db::Value to_number(const db::Value& value) {
  if (auto* s = std::get_if<std::string>(&value)) return number_from_text(*s);
  if (std::holds_alternative<db::DateTime>(value) || std::holds_alternative<db::Blob>(value))
    throw oracle_error(6502, "PL/SQL: numeric or value error");
  return value;
}

db::Value to_integer(const db::Value& value) {
  db::Value number = to_number(value);
  // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. A Decimal too large for
  // int64 stays a Decimal below.
  if (auto* d = std::get_if<double>(&number)) return static_cast<std::int64_t>(std::llround(*d));
  if (auto* d = std::get_if<db::Decimal>(&number)) {
    db::Decimal rounded = d->round(0);
    try {
      return rounded.to_int();
    } catch (const std::out_of_range&) {
      return rounded;
    }
  }
  return number;
}

// A number rounded to the scale of NUMBER(precision, scale) (half away from zero), refused with
// ORA-06502 when its whole digits exceed precision - scale.
db::Value fitted_number(const db::Value& number, int precision, int scale) {
  db::Decimal exact = std::holds_alternative<db::Decimal>(number) ? std::get<db::Decimal>(number)
                     : std::holds_alternative<double>(number)    ? db::Decimal::from_double(std::get<double>(number))
                                                                 : db::Decimal::parse(std::to_string(std::get<std::int64_t>(number)));
  // A negative scale rounds through double to tens, hundreds and so on. Scale -2 turns 1234 into
  // 1200.
  db::Decimal rounded = scale >= 0 ? exact.round(scale)
                                   : db::Decimal::from_double(std::round(exact.to_double() / std::pow(10.0, -scale)) *
                                                              std::pow(10.0, -scale));
  // NUMBER(5,2) allows absolute values below 10^3. 999.994 rounds to 999.99 and passes, while
  // 999.995 rounds to 1000.00 and fails.
  if (std::fabs(rounded.to_double()) >= std::pow(10.0, precision - scale))
    throw oracle_error(6502, "PL/SQL: numeric or value error: number precision too large");
  if (rounded.text().find('.') != std::string::npos) return rounded;
  try {
    return rounded.to_int();
  } catch (const std::out_of_range&) {
    return rounded;
  }
}

}  // namespace

std::string text_of(const db::Value& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    // Doubles go through Decimal so they print as decimal text, with the leading zero dropped.
    std::string operator()(double d) const { return oracle_number_text(db::Decimal::from_double(d).text()); }
    std::string operator()(const db::Decimal& d) const { return oracle_number_text(d.text()); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const db::DateTime& t) const {
      return fmt::format("{:02d}/{:02d}/{:04d} {:02d}:{:02d}:{:02d}", t.day, t.month, t.year, t.hour, t.minute,
                         t.second);
    }
    std::string operator()(const db::Blob& b) const { return std::string(b.begin(), b.end()); }
  };
  return std::visit(Visitor{}, value);
}

db::Value number_from_text(std::string_view text) {
  auto first = text.find_first_not_of(" \t\r\n");
  auto last = text.find_last_not_of(" \t\r\n");
  if (first == std::string_view::npos) return db::Value{};
  text = text.substr(first, last - first + 1);
  std::int64_t integer = 0;
  // Only a plain integer that spans the whole trimmed text becomes int64. "12" gives 12, while
  // "12.5" or "+5" fall through to Decimal::parse.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), integer);
  if (ec == std::errc() && end == text.data() + text.size()) return integer;
  try {
    return db::Decimal::parse(text);
  } catch (const std::exception&) {
    throw oracle_error(6502, "PL/SQL: numeric or value error: character to number conversion error");
  }
}

bool is_true(const db::Value& value) {
  struct Visitor {
    bool operator()(std::monostate) const { return false; }
    bool operator()(std::int64_t i) const { return i != 0; }
    bool operator()(double d) const { return d != 0; }
    bool operator()(const db::Decimal& d) const { return d.text() != "0"; }
    // A string is true only when it parses as a nonzero number. Blank text gives NULL and so
    // false, and non-numeric text throws ORA-06502.
    bool operator()(const std::string& s) const { return is_true(number_from_text(s)); }
    bool operator()(const db::DateTime&) const { return true; }
    bool operator()(const db::Blob&) const { return true; }
  };
  return std::visit(Visitor{}, value);
}

db::Value convert_for(const TypeSpec& type, db::Value value) {
  // This runs first so that '' becomes NULL before it can reach the length check or number
  // parsing.
  if (auto* s = std::get_if<std::string>(&value); s && s->empty()) return db::Value{};  // '' is NULL
  if (db::is_null(value)) return value;
  switch (type.base) {
    case TypeSpec::Base::Number:
      return type.precision ? fitted_number(to_number(value), type.precision, type.scale) : to_number(value);
    case TypeSpec::Base::Integer:
    case TypeSpec::Base::Boolean:
      // BOOLEAN shares INTEGER's conversion, so truth values are held as numbers rounded to whole
      // values.
      return to_integer(value);
    case TypeSpec::Base::Text: {
      std::string text = text_of(value);
      // A length of 0 or less means no limit. Otherwise VARCHAR2(3) accepts 'abc' and rejects
      // 'abcd'.
      if (type.length > 0 && characters(text) > static_cast<std::size_t>(type.length))
        throw oracle_error(6502, "PL/SQL: numeric or value error: character string buffer too small");
      return text;
    }
    default:
      return value;
  }
}

}  // namespace varonte::sandbox::plsql
