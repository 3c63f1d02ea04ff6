// Oracle's arithmetic operators as the SQL functions the translator writes them as: ORA_ADD,
// ORA_SUB, ORA_MUL, ORA_DIV. A date plus or minus a number of days (fractions are hours and
// minutes), a date minus a date in days, texts converted to numbers (ORA-01722), whole numbers
// kept exact, sums, differences and products rounded to the decimal places their operands give
// them and quotients to the 15 significant digits a double holds, so that 0.1 + 0.2 is .3 as in
// Oracle's decimal NUMBER.
#include <algorithm>
#include <charconv>
#include <string_view>
#include <limits>

#include "sandbox/sql_arguments.h"

namespace varonte::sandbox::sql {
namespace {

// Raised when a date stands where a number is required, as in a number minus a date or a date on
// either side of a product or quotient.
[[noreturn]] void inconsistent(const char* expected, const char* got) {
  throw std::runtime_error(std::string("ORA-00932: inconsistent datatypes: expected ") + expected + " got " + got);
}

// For results with no known number of decimal places (quotients, date differences); an infinite or
// NaN result becomes ORA-01426, and anything else is trimmed to 15 significant digits by
// tidy_number.
void result_tidy(sqlite3_context* ctx, double d) {
  if (!std::isfinite(d)) throw std::runtime_error("ORA-01426: numeric overflow");
  result_number(ctx, tidy_number(d));
}

// A sum, difference or product of decimal operands has a known number of decimal places.
void result_decimal(sqlite3_context* ctx, double d, int decimals) {
  // The product of binary arithmetic is rounded back to the operands' places, so 0.1 + 0.2, which
  // is 0.30000000000000004 as a double, is rounded to 1 place and stored as 0.3.
  if (!std::isfinite(d)) throw std::runtime_error("ORA-01426: numeric overflow");
  result_number(ctx, rounded_to(d, decimals));
}

// Works in whole seconds: the day count plus the days is rounded to the nearest second first, so
// adding 1.5/24 lands exactly on 1 h 30 min; a result from_days rejects as out of range becomes
// ORA-01841.
db::DateTime plus_days(const db::DateTime& date, double days) {
  double seconds = std::round((db::to_days(date) + days) * 86400.0);
  try {
    return db::from_days(seconds / 86400.0);
  } catch (const std::out_of_range&) {
    throw std::runtime_error("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
  }
}

// Only two values of SQLite's INTEGER storage class take the exact int64 path; a REAL 2.0 or a
// text '2' goes through doubles.
bool both_integers(sqlite3_value** argv) {
  return sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER;
}

void add(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  auto a = date_of(argv[0]), b = date_of(argv[1]);
  if (a && b) throw std::runtime_error("ORA-00975: date + date not allowed");
  if (a) return result_date(ctx, plus_days(*a, number_of(argv[1])));
  if (b) return result_date(ctx, plus_days(*b, number_of(argv[0])));
  std::int64_t sum = 0;
  // The exact sum is kept unless it overflows int64; 9223372036854775807 + 1 overflows and falls
  // through to the double sum below.
  if (both_integers(argv) && !__builtin_add_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &sum))
    return sqlite3_result_int64(ctx, sum);
  double x = number_of(argv[0]), y = number_of(argv[1]);
  // The sum keeps the larger count of places: 1.25 + 0.1 gives max(2, 1) = 2 places, so 1.35.
  result_decimal(ctx, x + y, std::max(decimals_of(x), decimals_of(y)));
}

void subtract(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  auto a = date_of(argv[0]), b = date_of(argv[1]);
  // Date minus date: the difference in days is rounded to whole seconds before tidying, so two
  // dates 12 hours apart give 0.5.
  if (a && b) return result_tidy(ctx, std::round((db::to_days(*a) - db::to_days(*b)) * 86400.0) / 86400.0);
  if (a) return result_date(ctx, plus_days(*a, -number_of(argv[1])));
  if (b) inconsistent("NUMBER", "DATE");
  std::int64_t difference = 0;
  if (both_integers(argv) &&
      !__builtin_sub_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &difference))
    return sqlite3_result_int64(ctx, difference);
  double x = number_of(argv[0]), y = number_of(argv[1]);
  result_decimal(ctx, x - y, std::max(decimals_of(x), decimals_of(y)));
}

// Shared by multiply and divide, where neither operand may be a date.
void no_dates(sqlite3_value** argv) {
  if (date_of(argv[0]) || date_of(argv[1])) inconsistent("NUMBER", "DATE");
}

void multiply(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  no_dates(argv);
  std::int64_t product = 0;
  if (both_integers(argv) &&
      !__builtin_mul_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &product))
    return sqlite3_result_int64(ctx, product);
  double x = number_of(argv[0]), y = number_of(argv[1]);
  // Places add up in a product: 0.1 * 0.2 has 1 + 1 = 2 places, so 0.02.
  result_decimal(ctx, x * y, decimals_of(x) + decimals_of(y));
}

void divide(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  no_dates(argv);
  double divisor = number_of(argv[1]);
  // Checked on the converted number, so a text '0' divisor also raises ORA-01476.
  if (divisor == 0) throw std::runtime_error("ORA-01476: divisor is equal to zero");
  if (both_integers(argv)) {
    std::int64_t a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
    // The quotient stays an integer only when the division leaves no remainder; b == -1 is kept
    // off this path so INT64_MIN / -1 and INT64_MIN % -1 cannot overflow. 7 / 2 falls through to
    // 3.5.
    if (b != -1 && a % b == 0) return sqlite3_result_int64(ctx, a / b);
  }
  result_tidy(ctx, number_of(argv[0]) / divisor);
}

// The last field of each entry decides whether the function is registered with
// SQLITE_DETERMINISTIC.
constexpr Definition kFunctions[] = {
    {"ORA_ADD", 2, guarded<add>, true},
    {"ORA_SUB", 2, guarded<subtract>, true},
    {"ORA_MUL", 2, guarded<multiply>, true},
    {"ORA_DIV", 2, guarded<divide>, true},
};

}  // namespace

// Whole and non-finite values pass unchanged; others are printed with 15 significant digits and
// read back, so 0.30000000000000004 becomes "0.3" and then 0.3.
double tidy_number(double d) {
  if (!std::isfinite(d) || d == std::floor(d)) return d;
  char text[40];
  auto written = std::to_chars(text, text + sizeof text, d, std::chars_format::general, 15);
  double out = d;
  std::from_chars(text, written.ptr, out);
  return out;
}

int decimals_of(double d) {
  if (!std::isfinite(d) || d == std::floor(d)) return 0;
  char text[40];
  // Counts digits after the point in the shortest round-trip text, less its exponent: 0.125 gives
  // 3, and 1.5e-07 gives 1 - (-7) = 8.
  auto written = std::to_chars(text, text + sizeof text, d);  // the shortest text that reads back as d
  std::string_view shortest(text, static_cast<std::size_t>(written.ptr - text));
  int exponent = 0;
  if (auto e = shortest.find('e'); e != std::string_view::npos) {
    // std::from_chars for integers takes no leading '+', so an exponent written as e+20 has its
    // sign skipped.
    std::from_chars(shortest.data() + e + 1 + (shortest[e + 1] == '+'), shortest.data() + shortest.size(), exponent);
    shortest = shortest.substr(0, e);
  }
  auto point = shortest.find('.');
  int fraction = point == std::string_view::npos ? 0 : static_cast<int>(shortest.size() - point - 1);
  return std::max(0, fraction - exponent);
}

double rounded_to(double d, int decimals) {
  // Above 15 places the double has no digits left to round, so tidy_number is used instead.
  if (decimals > 15 || !std::isfinite(d)) return tidy_number(d);
  // Fixed notation of the largest doubles needs over 300 integer digits, plus up to 15 places.
  char text[400];
  auto written = std::to_chars(text, text + sizeof text, d, std::chars_format::fixed, decimals);
  double out = d;
  std::from_chars(text, written.ptr, out);
  // A result that rounds to negative zero, such as -0.00001 to 2 places, is returned as plain 0.
  return out == 0 ? 0.0 : out;
}

// Collected by register_sql_functions along with the other tables.
std::span<const Definition> arithmetic_functions() { return kFunctions; }

}  // namespace varonte::sandbox::sql
