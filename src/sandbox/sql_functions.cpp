/*
 * Gives SQLite the Oracle built-ins the translated statements call: null choices such as NVL and
 * DECODE, GREATEST and LEAST, conversions between text, numbers and dates, the checks a value goes
 * through before it is written into a NUMBER, text or DATE column, numeric TRUNC, ROUND and MOD,
 * and calls into the session for the user, sequences, SYS_CONTEXT and stored functions. Each body
 * reads its sqlite3_value arguments and sets the context's result or throws an ORA- error, and
 * every body is registered wrapped in guarded. register_sql_functions registers this file's table
 * together with the text, date and arithmetic tables, then the aggregates. Every function is given
 * the same SessionSlot as its user data, and the context is what the bodies pass to session_of and
 * session_nls.
 */
#include "sandbox/sql_functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <exception>
#include <optional>
#include <string_view>

#include "db/driver.h"
#include "sandbox/column_rules.h"
#include "sandbox/oracle_formats.h"
#include "sandbox/oracle_text.h"
#include "sandbox/sql_arguments.h"
#include "sandbox/utf8_text.h"

namespace varonte::sandbox {
namespace {

using namespace sql;

// ---- null handling and choices ---------------------------------------------------------------

void nvl(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_value(ctx, is_null(argv[0]) ? argv[1] : argv[0]); }

// sqlite3_result_value returns the chosen argument itself, so its SQLite type is kept, as it is in
// nvl.
void nvl2(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_value(ctx, is_null(argv[0]) ? argv[2] : argv[1]); }

void decode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // DECODE(expr, search1, result1, ..., [default]) needs at least an expression, a search and a
  // result.
  if (argc < 3) throw std::runtime_error("ORA-00938: not enough arguments for function");
  int i = 1;
  for (; i + 1 < argc; i += 2) {
    // A null expression matches a null search, unlike '='; otherwise compare must return 0. For
    // DECODE(x, 1, 'a', 2, 'b', 'z'), argc is 6, the pairs start at 1 and 3, and i stops at 5, the
    // default. With argc 5, i stops at 5 == argc and the result is null.
    bool match = is_null(argv[0]) ? is_null(argv[i]) : !is_null(argv[i]) && compare(argv[0], argv[i]) == 0;
    if (match) return sqlite3_result_value(ctx, argv[i + 1]);
  }
  if (i < argc) sqlite3_result_value(ctx, argv[i]);
  else sqlite3_result_null(ctx);
}

void extreme(sqlite3_context* ctx, int argc, sqlite3_value** argv, int sign) {
  // Any null argument makes the result null.
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  int best = 0;
  for (int i = 1; i < argc; ++i)
    if (compare(argv[i], argv[best]) * sign > 0) best = i;
  sqlite3_result_value(ctx, argv[best]);
}
void greatest(sqlite3_context* ctx, int argc, sqlite3_value** argv) { extreme(ctx, argc, argv, 1); }
void least(sqlite3_context* ctx, int argc, sqlite3_value** argv) { extreme(ctx, argc, argv, -1); }

// ---- conversions -----------------------------------------------------------------------------

// The decimal and group characters: from an NLS_NUMERIC_CHARACTERS argument when given (its
// text is NLS_NUMERIC_CHARACTERS = ',.'), else from the session.
std::pair<char, char> numeric_characters(sqlite3_context* ctx, int argc, sqlite3_value** argv, int index) {
  // The session value is the default. An argument must name the parameter and have at least two
  // characters after its first quote, and those two are taken: "NLS_NUMERIC_CHARACTERS = ',.'"
  // gives ',' as the decimal and '.' as the group character.
  std::string separators = session_nls(ctx, "NLS_NUMERIC_CHARACTERS", ".,");
  if (index < argc && !is_null(argv[index])) {
    std::string setting = raw_text(argv[index]);
    std::size_t quote = setting.find('\'');
    if (utf8_upper(setting).find("NLS_NUMERIC_CHARACTERS") == std::string::npos || quote == std::string::npos ||
        quote + 2 >= setting.size())
      throw std::runtime_error("ORA-12702: invalid NLS parameter string used in SQL function");
    separators = setting.substr(quote + 1, 2);
  }
  // Short or identical pairs, such as '..', are refused with ORA-12702, whichever source they came
  // from.
  if (separators.size() < 2 || separators[0] == separators[1])
    throw std::runtime_error("ORA-12702: invalid NLS parameter string used in SQL function");
  return {separators[0], separators[1]};
}

void to_char(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  auto date = date_of(argv[0]);
  // Without a model, dates use the session date format and anything else uses session_text.
  if (argc < 2 || is_null(argv[1])) {
    if (date) return result_text(ctx, format_date(*date, session_date_format(ctx)));
    return result_text(ctx, session_text(ctx, argv[0]));
  }
  std::string model = raw_text(argv[1]);
  if (date) return result_text(ctx, format_date(*date, model));
  // With a model, any value that is not a date is formatted as a number, with the separators taken
  // from the optional third argument.
  auto [decimal, group] = numeric_characters(ctx, argc, argv, 2);
  result_text(ctx, format_number(number_of(argv[0]), model, decimal, group));
}

void to_date(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  std::string text = text_of(argv[0]);
  if (argc < 2 || is_null(argv[1])) {
    // parse_date_text is tried first, so a text in the sandbox's own date form is read without the
    // session format.
    if (auto date = parse_date_text(text)) return result_date(ctx, *date);
    return result_date(ctx, parse_date(text, session_date_format(ctx)));
  }
  result_date(ctx, parse_date(text, raw_text(argv[1])));
}

// TO_NUMBER(text [, model [, nls]]): with a model, its D and G stand for the session's (or the
// argument's) decimal and group characters, '.' and ',' for themselves; $, S, MI and PR signs.
void to_number(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  // Values that are already numeric are returned unchanged.
  if (is_numeric(argv[0])) return sqlite3_result_value(ctx, argv[0]);
  if (argc < 2 || is_null(argv[1])) return result_number(ctx, number_of(argv[0]));
  std::string model = utf8_upper(raw_text(argv[1]));
  auto [decimal, group] = numeric_characters(ctx, argc, argv, 2);
  // A model without D or G reads '.' and ',' literally, whatever the session says.
  if (model.find('D') == std::string::npos && model.find('G') == std::string::npos) decimal = '.', group = ',';
  bool trailing_minus = model.find("MI") != std::string::npos, brackets = model.find("PR") != std::string::npos;
  std::string text = raw_text(argv[0]), plain;
  bool negative = false;
  // Builds a plain digit string: group characters, '$', spaces and a leading '+' are skipped. With
  // ',' as the decimal and '.' as the group character, '1.234,50' gives 1234.50. With PR, '<12>'
  // sets negative at '<' and drops the final '>', giving -12.
  for (std::size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    bool last = k + 1 == text.size();
    if (c == group || c == '$' || c == ' ' || (c == '+' && plain.empty())) continue;
    if (c == decimal) plain += '.';
    else if (c == '-' && (last ? trailing_minus : plain.empty())) negative = true;
    else if (c == '<' && brackets && plain.empty()) negative = true;
    else if (c == '>' && brackets && negative && last) continue;
    else plain += c;
  }
  auto value = parse_number(plain);
  // Anything left besides digits and points, such as a letter or a misplaced '-', throws
  // InvalidNumber.
  if (!value || plain.find_first_not_of("0123456789.") != std::string::npos) throw InvalidNumber();
  result_number(ctx, negative ? -*value : *value);
}

}  // namespace

std::string sql::session_text(sqlite3_context* ctx, sqlite3_value* v) {
  // Integers are written plainly; floats use the session's decimal character, the first of the two
  // NLS characters. A 19-character text that reads as a stored date is shown in the session date
  // format, and other texts are returned as they are.
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return number_text(static_cast<std::int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: {
      std::string text = number_text(sqlite3_value_double(v));
      char decimal = session_nls(ctx, "NLS_NUMERIC_CHARACTERS", ".,")[0];
      if (decimal != '.') std::replace(text.begin(), text.end(), '.', decimal);
      return text;
    }
    case SQLITE_TEXT: {
      std::string text = raw_text(v);
      if (text.size() == 19)
        if (auto date = parse_date_text(text)) return format_date(*date, session_date_format(ctx));
      return text;
    }
    default: return text_of(v);
  }
}

namespace {

// ---- values written into columns -----------------------------------------------------------

[[noreturn]] void precision_exceeded() {
  throw std::runtime_error("ORA-01438: value larger than specified precision allowed for this column");
}

// A NUMBER holds magnitudes below 10^126 (38 significant digits, exponent up to 125).
constexpr double kNumberLimit = 1e126;

// ORA_FIT_NUMBER(value, precision, scale): rounded to the scale (half away from zero, on the
// value's decimal digits), refused beyond the precision; precision 0 is a NUMBER without one.
// A value no NUMBER holds (10^126 or more, infinite) is refused with ORA-01426 whatever the
// column.
void fit_number(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  // Integers with a non-negative scale are checked exactly: for NUMBER(5,2), whole_digits is 3 and
  // the limit 1000, so 999 passes and 1000 is refused.
  int precision = sqlite3_value_int(argv[1]), scale = sqlite3_value_int(argv[2]);
  int whole_digits = precision - scale;
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && scale >= 0) {
    std::int64_t v = sqlite3_value_int64(argv[0]);
    // Precision 0 skips the check, and so do 19 or more whole digits, whose power of ten would
    // overflow int64.
    if (precision > 0 && whole_digits < 19) {
      std::int64_t limit = 1;
      for (int k = 0; k < whole_digits; ++k) limit *= 10;
      if (v >= limit || v <= -limit) precision_exceeded();
    }
    return sqlite3_result_int64(ctx, v);
  }
  double d = number_of(argv[0]);
  // Written as !(x < limit) so that NaN is refused too.
  if (!(std::fabs(d) < kNumberLimit)) throw std::runtime_error("ORA-01426: numeric overflow");
  if (precision == 0) return result_number(ctx, d);
  double rounded = scale >= 0 ? db::Decimal::from_double(d).round(scale).to_double()
                              : std::round(d / std::pow(10.0, -scale)) * std::pow(10.0, -scale);
  // Checked after rounding: for NUMBER(5,2), 999.995 rounds to 1000.00, which reaches 10^3 and is
  // refused.
  if (std::fabs(rounded) >= std::pow(10.0, whole_digits)) precision_exceeded();
  result_number(ctx, rounded);
}

// ORA_FIT_TEXT(value, length, '"SCHEMA"."TABLE"."COLUMN"'): numbers become their Oracle text; a
// text longer than the column (in characters) is refused.
void fit_text(sqlite3_context* ctx, int, sqlite3_value** argv) {
  int type = sqlite3_value_type(argv[0]);
  // Nulls and blobs pass unchanged.
  if (type == SQLITE_NULL || type == SQLITE_BLOB) return sqlite3_result_value(ctx, argv[0]);
  long long maximum = sqlite3_value_int64(argv[1]);
  std::string text = text_of(argv[0]);
  long long actual = 0;
  // Counts characters as the bytes that are not UTF-8 continuation bytes (10xxxxxx): 'ação' is 6
  // bytes but 4 characters.
  for (unsigned char c : text) actual += (c & 0xC0) != 0x80;
  if (actual > maximum) throw std::runtime_error(value_too_large(raw_text(argv[2]), actual, maximum));
  // A text keeps its own value; only a number is replaced by its text form.
  if (type == SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
  result_text(ctx, text);
}

// ORA_FIT_DATE(value): a date as the sandbox keeps it; other texts are read with the session's
// date format, as Oracle converts a text written into a DATE column.
void fit_date(sqlite3_context* ctx, int, sqlite3_value** argv) {
  int type = sqlite3_value_type(argv[0]);
  if (type == SQLITE_NULL) return sqlite3_result_null(ctx);
  // A non-text value, a number in effect, cannot go into a DATE column.
  if (type != SQLITE_TEXT) throw std::runtime_error("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
  std::string text = raw_text(argv[0]);
  // A 19-character stored date is kept as it is, and the shorter forms parse_date_text accepts are
  // rewritten by result_date.
  if (auto date = parse_date_text(text)) return text.size() == 19 ? sqlite3_result_value(ctx, argv[0]) : result_date(ctx, *date);
  result_date(ctx, parse_date(text, session_date_format(ctx)));
}

// ---- numbers ---------------------------------------------------------------------------------

double scaled(double value, int digits, double (*op)(double)) {
  double factor = std::pow(10.0, digits);
  // The scaled value is tidied before op, because 1.15 * 100 is 114.99999999999999 as a double and
  // would truncate to 114; tidied, it is 115. The result is divided back and tidied again.
  return tidy_number(op(tidy_number(value * factor)) / factor);
}

void trunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  // A date with no model is truncated to the day ('DD').
  if (auto date = date_of(argv[0])) return result_date(ctx, truncated_date(*date, argc > 1 ? text_of(argv[1]) : "DD"));
  // An integer with no digits, or with zero or more, is already exact and returned as it is.
  // TRUNC(1234, -2) goes on to scaled: 12.34 truncates to 12, giving 1200.
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && (argc < 2 || number_of(argv[1]) >= 0))
    return sqlite3_result_value(ctx, argv[0]);
  int digits = argc > 1 ? static_cast<int>(number_of(argv[1])) : 0;
  result_number(ctx, scaled(number_of(argv[0]), digits, std::trunc));
}

void round(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  if (auto date = date_of(argv[0])) return result_date(ctx, rounded_date(*date, argc > 1 ? text_of(argv[1]) : "DD"));
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && (argc < 2 || number_of(argv[1]) >= 0))
    return sqlite3_result_value(ctx, argv[0]);
  int digits = argc > 1 ? static_cast<int>(number_of(argv[1])) : 0;
  double value = number_of(argv[0]);
  // Rounds on the decimal digits of the tidied value, half away from zero, for 0 to 29 places.
  // Negative places use scaled with std::round, which also rounds halves away from zero:
  // ROUND(1250, -2) gives 1300.
  if (digits >= 0 && digits < 30 && std::isfinite(value))  // half away from zero on the decimal digits
    return result_number(ctx, db::Decimal::from_double(tidy_number(value)).round(digits).to_double());
  result_number(ctx, scaled(value, digits, std::round));
}

void mod(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  double a = number_of(argv[0]), b = number_of(argv[1]);
  // MOD(a, 0) is a.
  if (b == 0) return result_number(ctx, a);
  // In C++ the integer remainder takes the dividend's sign, so MOD(-7, 2) is -1. b == -1 is kept
  // off this path so INT64_MIN % -1 cannot overflow.
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER && b != -1)
    return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]) % sqlite3_value_int64(argv[1]));
  // The quotient is tidied before truncating. MOD(0.3, 0.1) divides to 2.9999999999999996, which
  // tidies to 3; 0.3 - 0.30000000000000004 then rounds to 1 place, and the -0.0 becomes 0.
  result_number(ctx, rounded_to(a - b * std::trunc(tidy_number(a / b)), std::max(decimals_of(a), decimals_of(b))));
}

void floor_function(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  // The argument is converted with number_of, so a numeric text is accepted.
  result_number(ctx, std::floor(number_of(argv[0])));
}

void ceil_function(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  result_number(ctx, std::ceil(number_of(argv[0])));
}

// ---- the session -----------------------------------------------------------------------------

void user(sqlite3_context* ctx, int, sqlite3_value**) { result_text(ctx, session_of(ctx).session_user()); }

void nextval(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // The sequence is named by the argument's raw text, and its counter is kept by the session.
  sqlite3_result_int64(ctx, session_of(ctx).next_value(raw_text(argv[0])));
}

void currval(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_result_int64(ctx, session_of(ctx).current_value(raw_text(argv[0])));
}

void sys_context(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  // Both the namespace and the parameter are upper-cased, so 'userenv' and 'USERENV' give the same
  // result.
  result_text(ctx, session_of(ctx).sys_context(utf8_upper(text_of(argv[0])), utf8_upper(text_of(argv[1]))));
}

// ORA_CALL(name, args...): the first argument names the function, and the others are converted
// with value_of and passed in order.
void call(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::vector<db::Value> args;
  for (int i = 1; i < argc; ++i) args.push_back(value_of(argv[i]));
  result_value(ctx, session_of(ctx).call_function(raw_text(argv[0]), args));
}

// TO_CHAR, TO_DATE and TO_NUMBER are registered once for each argument count. Those that can read
// session settings are not marked deterministic, since ALTER SESSION can change their result for
// the same arguments; TO_NUMBER with one argument reads none.
constexpr Definition kFunctions[] = {
    {"NVL", 2, guarded<nvl>, true},
    {"NVL2", 3, guarded<nvl2>, true},
    {"DECODE", -1, guarded<decode>, true},
    {"GREATEST", -1, guarded<greatest>, true},
    {"LEAST", -1, guarded<least>, true},
    {"TO_CHAR", 1, guarded<to_char>, false},
    {"TO_CHAR", 2, guarded<to_char>, false},
    {"TO_CHAR", 3, guarded<to_char>, false},
    {"TO_DATE", 1, guarded<to_date>, false},
    {"TO_DATE", 2, guarded<to_date>, false},
    {"TO_DATE", 3, guarded<to_date>, false},
    {"TO_TIMESTAMP", 1, guarded<to_date>, false},  // TIMESTAMP values are kept as DATE (whole seconds)
    {"TO_TIMESTAMP", 2, guarded<to_date>, false},
    {"TO_TIMESTAMP", 3, guarded<to_date>, false},
    {"TO_NUMBER", 1, guarded<to_number>, true},
    {"TO_NUMBER", 2, guarded<to_number>, false},
    {"TO_NUMBER", 3, guarded<to_number>, false},
    {"ORA_FIT_NUMBER", 3, guarded<fit_number>, true},
    {"ORA_FIT_TEXT", 3, guarded<fit_text>, true},
    {"ORA_FIT_DATE", 1, guarded<fit_date>, false},
    {"TRUNC", 1, guarded<trunc>, true},
    {"TRUNC", 2, guarded<trunc>, true},
    {"ROUND", 1, guarded<round>, true},
    {"ROUND", 2, guarded<round>, true},
    {"MOD", 2, guarded<mod>, true},
    {"FLOOR", 1, guarded<floor_function>, true},
    {"CEIL", 1, guarded<ceil_function>, true},
    {"ORA_USER", 0, guarded<user>, false},
    {"ORA_NEXTVAL", 1, guarded<nextval>, false},
    {"ORA_CURRVAL", 1, guarded<currval>, false},
    {"SYS_CONTEXT", 2, guarded<sys_context>, false},
    {"ORA_CALL", -1, guarded<call>, false},
};

}  // namespace

void register_sql_functions(sqlite3* db, SessionSlot* slot) {
  // The tables are registered in this order: this file's, then text, date and arithmetic.
  for (auto list : {std::span<const sql::Definition>(kFunctions), sql::text_functions(), sql::date_functions(),
                    sql::arithmetic_functions()}) {
    for (const auto& f : list) {
      // SQLITE_DETERMINISTIC lets SQLite evaluate a call once for constant arguments and use it in
      // indexes.
      int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
      // Every function gets the slot as its user data. Any failed registration throws a
      // DatabaseError naming the function.
      if (sqlite3_create_function_v2(db, f.name, f.arguments, flags, slot, f.body, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw db::DatabaseError(std::string("cannot register SQL function ") + f.name);
    }
  }
  // Aggregates are registered after all the scalar functions.
  sql::register_aggregates(db, slot);
}

}  // namespace varonte::sandbox
