#pragma once
// Values that travel between the database drivers and the data-access layer.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace varonte::db {

// A local date and time without time zone (Oracle DATE precision plus milliseconds).
struct DateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  auto operator<=>(const DateTime&) const = default;
  bool operator==(const DateTime&) const = default;
};

// Exact decimal number kept as canonical text: optional '-', digits, optional '.' and digits,
// no exponent, no leading zeros before the point (except a single 0), no trailing fraction zeros.
class Decimal {
 public:
  Decimal() = default;  // 0
  static Decimal parse(std::string_view text);  // accepts an exponent; throws std::invalid_argument
  static Decimal from_double(double d);         // shortest text that reads back as d
  static Decimal from_int(std::int64_t i);
  const std::string& text() const { return text_; }
  double to_double() const;
  std::int64_t to_int() const;  // truncates toward zero; throws std::out_of_range
  bool is_integral() const { return text_.find('.') == std::string::npos; }
  bool is_negative() const { return text_[0] == '-'; }
  Decimal round(int decimals) const;  // half away from zero
  bool operator==(const Decimal&) const = default;

 private:
  std::string text_ = "0";
};

// Day numbers as the host counts them: days since 30 Dec 1899 with the time of day as fraction
// (a value before that day keeps its time as a positive fraction: -1.25 is 29 Dec 1899 06:00).
double to_days(const DateTime& dt);
DateTime from_days(double days);  // rounded to the millisecond; throws std::out_of_range
bool is_valid(const DateTime& dt);  // a real calendar day and time of day

using Blob = std::vector<std::uint8_t>;

// Null, integer, float, exact decimal, text, date-time or bytes.
using Value = std::variant<std::monostate, std::int64_t, double, Decimal, std::string, DateTime, Blob>;

// The current local date and time, to the second.
DateTime local_now();

inline bool is_null(const Value& v) { return std::holds_alternative<std::monostate>(v); }

}  // namespace varonte::db
