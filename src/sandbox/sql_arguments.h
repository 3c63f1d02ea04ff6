#pragma once
// What the SQL function files share: reading SQLite arguments as Oracle converts them, writing
// results (an empty text is NULL, a whole number is an integer), and turning an exception of a
// function body into the statement's error. Included only by the sql_*functions.cpp files.
#include <sqlite3.h>

#include <cmath>
#include <exception>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "db/value.h"
#include "sandbox/oracle_text.h"
#include "sandbox/sql_functions.h"

namespace varonte::sandbox::sql {

// ---- reading arguments and writing results -------------------------------------------------

inline bool is_null(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

inline bool any_null(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (is_null(argv[i])) return true;
  return false;
}

inline std::string raw_text(sqlite3_value* v) {
  const unsigned char* text = sqlite3_value_text(v);
  return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_value_bytes(v)) : std::string();
}

// A value as Oracle converts it to text (numbers without ".0").
inline std::string text_of(sqlite3_value* v) {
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

inline double number_of(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default:
      if (auto n = parse_number(raw_text(v))) return *n;
      throw InvalidNumber();
  }
}

inline bool is_numeric(sqlite3_value* v) {
  int type = sqlite3_value_type(v);
  return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

inline std::optional<db::DateTime> date_of(sqlite3_value* v) {
  if (sqlite3_value_type(v) != SQLITE_TEXT) return std::nullopt;
  return parse_date_text(raw_text(v));
}

inline void result_text(sqlite3_context* ctx, const std::string& text) {
  if (text.empty()) sqlite3_result_null(ctx);  // Oracle has no empty string
  else sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

inline void result_number(sqlite3_context* ctx, double d) {
  if (d == std::floor(d) && std::fabs(d) < 9.2e18) sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
  else sqlite3_result_double(ctx, d);
}

inline void result_date(sqlite3_context* ctx, const db::DateTime& dt) { result_text(ctx, date_text(dt)); }

inline void result_value(sqlite3_context* ctx, const db::Value& value) {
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

inline db::Value value_of(sqlite3_value* v) {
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

inline SqlSession& session_of(sqlite3_context* ctx) {
  auto* slot = static_cast<SessionSlot*>(sqlite3_user_data(ctx));
  if (!slot->session) throw std::runtime_error("ORA-03114: not connected to ORACLE");
  return *slot->session;
}

// Oracle equality of two values as DECODE, GREATEST and LEAST compare them.
inline int compare(sqlite3_value* a, sqlite3_value* b) {
  if (is_numeric(a) || is_numeric(b)) {
    double x = number_of(a), y = number_of(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return raw_text(a).compare(raw_text(b));
}

// A setting of the session on the handle, or `fallback` without a session or value.
inline std::string session_nls(sqlite3_context* ctx, const char* name, const char* fallback) {
  SqlSession* session = static_cast<SessionSlot*>(sqlite3_user_data(ctx))->session;
  std::string value = session ? session->nls(name) : std::string();
  return value.empty() ? std::string(fallback) : value;
}

inline std::string session_date_format(sqlite3_context* ctx) { return session_nls(ctx, "NLS_DATE_FORMAT", "DD/MM/RR"); }

// A value converted to text as Oracle does implicitly: numbers with the session's decimal
// character, dates in the session's date format.
std::string session_text(sqlite3_context* ctx, sqlite3_value* v);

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

struct Definition {
  const char* name;
  int arguments;  // -1: any number
  Body body;
  bool deterministic;
};

// The functions of each file, registered together.
std::span<const Definition> text_functions();
std::span<const Definition> date_functions();
std::span<const Definition> arithmetic_functions();
void register_aggregates(sqlite3* db, SessionSlot* slot);

// TRUNC(date, model) and ROUND(date, model): 'YYYY', 'Q', 'MM', 'WW', 'IW', 'W', 'DD', 'DAY',
// 'HH', 'MI'... (ORA-01821 for another model).
db::DateTime truncated_date(const db::DateTime& dt, const std::string& model);
db::DateTime rounded_date(const db::DateTime& dt, const std::string& model);

// A double rounded to 15 significant digits: the binary noise of a decimal computation removed
// (0.30000000000000004 -> 0.3).
double tidy_number(double d);
// Decimal places of the shortest decimal text of d (0.25 -> 2), and d rounded to some of them.
int decimals_of(double d);
double rounded_to(double d, int decimals);

}  // namespace varonte::sandbox::sql
