#include "sandbox/sql_functions.h"

#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <exception>
#include <optional>
#include <string_view>

#include "db/driver.h"
#include "sandbox/oracle_formats.h"
#include "sandbox/oracle_text.h"
#include "sandbox/utf8_text.h"

namespace varonte::sandbox {
namespace {

// ---- reading arguments and writing results -------------------------------------------------

bool is_null(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

bool any_null(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (is_null(argv[i])) return true;
  return false;
}

std::string raw_text(sqlite3_value* v) {
  const unsigned char* text = sqlite3_value_text(v);
  return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_value_bytes(v)) : std::string();
}

// A value as Oracle converts it to text (numbers without ".0").
std::string text_of(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return number_text(static_cast<std::int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return number_text(sqlite3_value_double(v));
    case SQLITE_NULL: return {};
    default: return raw_text(v);
  }
}

struct InvalidNumber : std::runtime_error {
  InvalidNumber() : std::runtime_error("ORA-01722: invalid number") {}
};

double number_of(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default:
      if (auto n = parse_number(raw_text(v))) return *n;
      throw InvalidNumber();
  }
}

bool is_numeric(sqlite3_value* v) {
  int type = sqlite3_value_type(v);
  return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

std::optional<db::DateTime> date_of(sqlite3_value* v) {
  if (sqlite3_value_type(v) != SQLITE_TEXT) return std::nullopt;
  return parse_date_text(raw_text(v));
}

void result_text(sqlite3_context* ctx, const std::string& text) {
  if (text.empty()) sqlite3_result_null(ctx);  // Oracle has no empty string
  else sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void result_number(sqlite3_context* ctx, double d) {
  if (d == std::floor(d) && std::fabs(d) < 9.2e18) sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
  else sqlite3_result_double(ctx, d);
}

void result_date(sqlite3_context* ctx, const db::DateTime& dt) { result_text(ctx, date_text(dt)); }

void result_value(sqlite3_context* ctx, const db::Value& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) sqlite3_result_null(ctx);
        else if constexpr (std::is_same_v<T, std::int64_t>) sqlite3_result_int64(ctx, v);
        else if constexpr (std::is_same_v<T, double>) result_number(ctx, v);
        else if constexpr (std::is_same_v<T, db::Decimal>) result_number(ctx, v.to_double());
        else if constexpr (std::is_same_v<T, std::string>) result_text(ctx, v);
        else if constexpr (std::is_same_v<T, db::DateTime>) result_date(ctx, v);
        else sqlite3_result_blob(ctx, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
      },
      value);
}

db::Value value_of(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_TEXT: return raw_text(v);
    case SQLITE_BLOB: {
      auto* bytes = static_cast<const std::uint8_t*>(sqlite3_value_blob(v));
      return db::Blob(bytes, bytes + sqlite3_value_bytes(v));
    }
    default: return std::monostate{};
  }
}

SqlSession& session_of(sqlite3_context* ctx) {
  auto* slot = static_cast<SessionSlot*>(sqlite3_user_data(ctx));
  if (!slot->session) throw std::runtime_error("ORA-03114: not connected to ORACLE");
  return *slot->session;
}

// Oracle equality of two values as DECODE, GREATEST and LEAST compare them.
int compare(sqlite3_value* a, sqlite3_value* b) {
  if (is_numeric(a) || is_numeric(b)) {
    double x = number_of(a), y = number_of(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return raw_text(a).compare(raw_text(b));
}

using Body = void (*)(sqlite3_context*, int, sqlite3_value**);

// Every function body runs here so that an exception becomes the statement's error.
template <Body body>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  try {
    body(ctx, argc, argv);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

// ---- null handling and choices ---------------------------------------------------------------

void nvl(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_value(ctx, is_null(argv[0]) ? argv[1] : argv[0]); }

void nvl2(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_value(ctx, is_null(argv[0]) ? argv[2] : argv[1]); }

void decode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 3) throw std::runtime_error("ORA-00938: not enough arguments for function");
  int i = 1;
  for (; i + 1 < argc; i += 2) {
    bool match = is_null(argv[0]) ? is_null(argv[i]) : !is_null(argv[i]) && compare(argv[0], argv[i]) == 0;
    if (match) return sqlite3_result_value(ctx, argv[i + 1]);
  }
  if (i < argc) sqlite3_result_value(ctx, argv[i]);
  else sqlite3_result_null(ctx);
}

void extreme(sqlite3_context* ctx, int argc, sqlite3_value** argv, int sign) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  int best = 0;
  for (int i = 1; i < argc; ++i)
    if (compare(argv[i], argv[best]) * sign > 0) best = i;
  sqlite3_result_value(ctx, argv[best]);
}
void greatest(sqlite3_context* ctx, int argc, sqlite3_value** argv) { extreme(ctx, argc, argv, 1); }
void least(sqlite3_context* ctx, int argc, sqlite3_value** argv) { extreme(ctx, argc, argv, -1); }

// ---- conversions -----------------------------------------------------------------------------

void to_char(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  SqlSession* session = static_cast<SessionSlot*>(sqlite3_user_data(ctx))->session;
  auto nls = [&](const char* name, const char* fallback) {
    std::string value = session ? session->nls(name) : std::string();
    return value.empty() ? std::string(fallback) : value;
  };
  auto date = date_of(argv[0]);
  if (argc < 2 || is_null(argv[1])) {
    if (date) return result_text(ctx, format_date(*date, nls("NLS_DATE_FORMAT", "DD/MM/RR")));
    return result_text(ctx, text_of(argv[0]));
  }
  std::string model = raw_text(argv[1]);
  if (date) return result_text(ctx, format_date(*date, model));
  std::string separators = nls("NLS_NUMERIC_CHARACTERS", ".,");
  char group = separators.size() > 1 ? separators[1] : ',';
  result_text(ctx, format_number(number_of(argv[0]), model, separators[0], group));
}

void to_date(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  std::string text = text_of(argv[0]);
  if (argc < 2 || is_null(argv[1])) {
    if (auto date = parse_date_text(text)) return result_date(ctx, *date);
    SqlSession* session = static_cast<SessionSlot*>(sqlite3_user_data(ctx))->session;
    std::string model = session ? session->nls("NLS_DATE_FORMAT") : std::string();
    return result_date(ctx, parse_date(text, model.empty() ? "DD/MM/RR" : model));
  }
  result_date(ctx, parse_date(text, raw_text(argv[1])));
}

void to_number(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  result_number(ctx, number_of(argv[0]));
}

// ---- numbers ---------------------------------------------------------------------------------

double scaled(double value, int digits, double (*op)(double)) {
  double factor = std::pow(10.0, digits);
  return op(value * factor) / factor;
}

void trunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  if (auto date = date_of(argv[0])) {
    std::string unit = argc > 1 ? utf8_upper(raw_text(argv[1])) : "DD";
    db::DateTime dt = *date;
    if (unit == "YYYY" || unit == "YEAR" || unit == "YY" || unit == "Y" || unit == "SYYYY") dt.month = 1, dt.day = 1;
    if (unit == "YYYY" || unit == "YEAR" || unit == "YY" || unit == "Y" || unit == "SYYYY" || unit == "MM" ||
        unit == "MONTH" || unit == "MON" || unit == "DD" || unit == "DDD" || unit == "J")
      dt.hour = 0;
    if (unit == "MM" || unit == "MONTH" || unit == "MON") dt.day = 1;
    if (unit != "MI") dt.minute = 0;
    dt.second = 0;
    return result_date(ctx, dt);
  }
  int digits = argc > 1 ? static_cast<int>(number_of(argv[1])) : 0;
  result_number(ctx, scaled(number_of(argv[0]), digits, std::trunc));
}

void round(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  if (auto date = date_of(argv[0])) {
    db::DateTime dt = *date;
    bool up = dt.hour >= 12;
    dt.hour = dt.minute = dt.second = 0;
    if (up && ++dt.day > days_in_month(dt.year, dt.month)) {
      dt.day = 1;
      if (++dt.month > 12) dt.month = 1, ++dt.year;
    }
    return result_date(ctx, dt);
  }
  int digits = argc > 1 ? static_cast<int>(number_of(argv[1])) : 0;
  result_number(ctx, scaled(number_of(argv[0]), digits, std::round));  // half away from zero
}

void mod(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  double a = number_of(argv[0]), b = number_of(argv[1]);
  result_number(ctx, b == 0 ? a : a - b * std::trunc(a / b));
}

void floor_function(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  result_number(ctx, std::floor(number_of(argv[0])));
}

void ceil_function(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  result_number(ctx, std::ceil(number_of(argv[0])));
}

// ---- texts -----------------------------------------------------------------------------------

void concat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::string out;
  for (int i = 0; i < argc; ++i) out += text_of(argv[i]);
  result_text(ctx, out);
}

void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  double wanted = number_of(argv[1]);
  if (wanted < 1) return sqlite3_result_null(ctx);
  std::string filler = argc > 2 ? text_of(argv[2]) : " ";
  result_text(ctx, utf8_pad(text_of(argv[0]), static_cast<std::size_t>(wanted), filler, left));
}
void lpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, true); }
void rpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, false); }

void substr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  std::u32string s = utf8_decode(text_of(argv[0]));
  long long position = static_cast<long long>(number_of(argv[1]));
  long long length = argc > 2 ? static_cast<long long>(number_of(argv[2])) : static_cast<long long>(s.size());
  long long size = static_cast<long long>(s.size());
  if (length < 1) return sqlite3_result_null(ctx);
  long long start = position > 0 ? position - 1 : position == 0 ? 0 : size + position;
  if (start < 0 || start >= size) return sqlite3_result_null(ctx);
  result_text(ctx, utf8_encode(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length))));
}

void instr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  std::u32string s = utf8_decode(text_of(argv[0])), sub = utf8_decode(text_of(argv[1]));
  long long position = argc > 2 ? static_cast<long long>(number_of(argv[2])) : 1;
  long long occurrence = argc > 3 ? static_cast<long long>(number_of(argv[3])) : 1;
  if (position == 0 || occurrence < 1) return sqlite3_result_int64(ctx, 0);
  long long size = static_cast<long long>(s.size()), found = -1;
  if (position > 0) {
    std::size_t from = static_cast<std::size_t>(position - 1);
    for (long long n = 0; n < occurrence; ++n) {
      auto at = s.find(sub, from);
      if (at == std::u32string::npos) return sqlite3_result_int64(ctx, 0);
      found = static_cast<long long>(at);
      from = at + 1;
    }
  } else {
    long long from = size + position;
    for (long long n = 0; n < occurrence; ++n) {
      if (from < 0) return sqlite3_result_int64(ctx, 0);
      auto at = s.rfind(sub, static_cast<std::size_t>(from));
      if (at == std::u32string::npos) return sqlite3_result_int64(ctx, 0);
      found = static_cast<long long>(at);
      from = found - 1;
    }
  }
  sqlite3_result_int64(ctx, found + 1);
}

void upper(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  result_text(ctx, utf8_upper(text_of(argv[0])));
}

void lower(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  result_text(ctx, utf8_lower(text_of(argv[0])));
}

std::string trimmed(const std::string& text, const std::string& set, bool left, bool right) {
  std::size_t begin = left ? text.find_first_not_of(set) : 0;
  if (begin == std::string::npos) return {};
  std::size_t end = right ? text.find_last_not_of(set) : text.size() - 1;
  return text.substr(begin, end - begin + 1);
}

void trim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  result_text(ctx, trimmed(text_of(argv[0]), argc > 1 ? text_of(argv[1]) : " ", true, true));
}
void ltrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  result_text(ctx, trimmed(text_of(argv[0]), argc > 1 ? text_of(argv[1]) : " ", true, false));
}
void rtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  result_text(ctx, trimmed(text_of(argv[0]), argc > 1 ? text_of(argv[1]) : " ", false, true));
}

void replace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  std::string text = text_of(argv[0]);
  if (is_null(argv[1])) return result_text(ctx, text);
  std::string search = text_of(argv[1]), with = argc > 2 ? text_of(argv[2]) : "";
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(search, from)) != std::string::npos; from = at + search.size())
    out += text.substr(from, at - from) + with;
  result_text(ctx, out + text.substr(from));
}

void chr(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  result_text(ctx, utf8_encode(std::u32string(1, static_cast<char32_t>(number_of(argv[0])))));
}

// ---- dates -----------------------------------------------------------------------------------

db::DateTime date_argument(sqlite3_value* v) {
  if (auto date = date_of(v)) return *date;
  throw std::runtime_error("ORA-01861: literal does not match format string");
}

db::DateTime add_months_to(db::DateTime dt, int months) {
  bool last = dt.day == days_in_month(dt.year, dt.month);
  int index = dt.year * 12 + (dt.month - 1) + months;
  dt.year = index / 12;
  dt.month = index % 12 + 1;
  int limit = days_in_month(dt.year, dt.month);
  if (last || dt.day > limit) dt.day = limit;
  return dt;
}

void add_months(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  result_date(ctx, add_months_to(date_argument(argv[0]), static_cast<int>(number_of(argv[1]))));
}

void last_day(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  db::DateTime dt = date_argument(argv[0]);
  dt.day = days_in_month(dt.year, dt.month);
  result_date(ctx, dt);
}

void sysdate(sqlite3_context* ctx, int, sqlite3_value**) {
  result_date(ctx, db::local_now());
}

// ---- the session -----------------------------------------------------------------------------

void user(sqlite3_context* ctx, int, sqlite3_value**) { result_text(ctx, session_of(ctx).session_user()); }

void nextval(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_result_int64(ctx, session_of(ctx).next_value(raw_text(argv[0])));
}

void currval(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_result_int64(ctx, session_of(ctx).current_value(raw_text(argv[0])));
}

void sys_context(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  result_text(ctx, session_of(ctx).sys_context(utf8_upper(text_of(argv[0])), utf8_upper(text_of(argv[1]))));
}

void call(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::vector<db::Value> args;
  for (int i = 1; i < argc; ++i) args.push_back(value_of(argv[i]));
  result_value(ctx, session_of(ctx).call_function(raw_text(argv[0]), args));
}

struct Definition {
  const char* name;
  int arguments;  // -1: any number
  Body body;
  bool deterministic;
};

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
    {"TO_NUMBER", 1, guarded<to_number>, true},
    {"TO_NUMBER", 2, guarded<to_number>, true},
    {"TRUNC", 1, guarded<trunc>, true},
    {"TRUNC", 2, guarded<trunc>, true},
    {"ROUND", 1, guarded<round>, true},
    {"ROUND", 2, guarded<round>, true},
    {"MOD", 2, guarded<mod>, true},
    {"FLOOR", 1, guarded<floor_function>, true},
    {"CEIL", 1, guarded<ceil_function>, true},
    {"CONCAT", -1, guarded<concat>, true},
    {"ORA_CONCAT", -1, guarded<concat>, true},
    {"LPAD", 2, guarded<lpad>, true},
    {"LPAD", 3, guarded<lpad>, true},
    {"RPAD", 2, guarded<rpad>, true},
    {"RPAD", 3, guarded<rpad>, true},
    {"SUBSTR", 2, guarded<substr>, true},
    {"SUBSTR", 3, guarded<substr>, true},
    {"INSTR", 2, guarded<instr>, true},
    {"INSTR", 3, guarded<instr>, true},
    {"INSTR", 4, guarded<instr>, true},
    {"UPPER", 1, guarded<upper>, true},
    {"LOWER", 1, guarded<lower>, true},
    {"TRIM", 1, guarded<trim>, true},
    {"LTRIM", 1, guarded<ltrim>, true},
    {"LTRIM", 2, guarded<ltrim>, true},
    {"RTRIM", 1, guarded<rtrim>, true},
    {"RTRIM", 2, guarded<rtrim>, true},
    {"REPLACE", 2, guarded<replace>, true},
    {"REPLACE", 3, guarded<replace>, true},
    {"CHR", 1, guarded<chr>, true},
    {"ADD_MONTHS", 2, guarded<add_months>, true},
    {"LAST_DAY", 1, guarded<last_day>, true},
    {"ORA_SYSDATE", 0, guarded<sysdate>, false},
    {"ORA_USER", 0, guarded<user>, false},
    {"ORA_NEXTVAL", 1, guarded<nextval>, false},
    {"ORA_CURRVAL", 1, guarded<currval>, false},
    {"SYS_CONTEXT", 2, guarded<sys_context>, false},
    {"ORA_CALL", -1, guarded<call>, false},
};

}  // namespace

void register_sql_functions(sqlite3* db, SessionSlot* slot) {
  for (const auto& f : kFunctions) {
    int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
    if (sqlite3_create_function_v2(db, f.name, f.arguments, flags, slot, f.body, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw db::DatabaseError(std::string("cannot register SQL function ") + f.name);
  }
}

}  // namespace varonte::sandbox
