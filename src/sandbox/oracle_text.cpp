/*
 * Converts dates and numbers to and from the text the sandbox stores in SQLite. Dates become
 * fixed-width 'YYYY-MM-DD HH:MM:SS' text and are read back only in that exact shape with real
 * calendar values. Numbers are written in Oracle's default style and read back with
 * std::from_chars.
 */
#include "sandbox/oracle_text.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace varonte::sandbox {
namespace {

// Reads exactly count digits starting at from; it is false if the text is too short or holds a
// non-digit.
bool digits(std::string_view s, std::size_t from, std::size_t count, int& out) {
  out = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 1900 is not a leap year, 2000 is; month must be 1..12.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

std::string date_text(const db::DateTime& dt) {
  // Zero-padded widths make text order match date order for years 0 to 9999.
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second);
}

std::optional<db::DateTime> parse_date_text(std::string_view s) {
  // The length check comes first, so the fixed indexes below stay in range.
  if (s.size() != 10 && s.size() != 19) return std::nullopt;
  db::DateTime dt;
  if (!digits(s, 0, 4, dt.year) || s[4] != '-' || !digits(s, 5, 2, dt.month) || s[7] != '-' ||
      !digits(s, 8, 2, dt.day))
    return std::nullopt;
  dt.hour = dt.minute = dt.second = 0;
  if (s.size() == 19 && (s[10] != ' ' || !digits(s, 11, 2, dt.hour) || s[13] != ':' ||
                         !digits(s, 14, 2, dt.minute) || s[16] != ':' || !digits(s, 17, 2, dt.second)))
    return std::nullopt;
  // Rejects days that do not exist, such as 2023-02-29.
  if (dt.month < 1 || dt.month > 12 || dt.day < 1 || dt.day > days_in_month(dt.year, dt.month) || dt.hour > 23 ||
      dt.minute > 59 || dt.second > 59)
    return std::nullopt;
  return dt;
}

bool is_date_text(std::string_view text) { return parse_date_text(text).has_value(); }

std::string number_text(std::int64_t i) { return std::to_string(i); }

std::string number_text(double d) {
  if (std::isnan(d)) return "NaN";
  // Infinities are written as "~" and "-~".
  if (std::isinf(d)) return d > 0 ? "~" : "-~";
  // Whole values below 1e15 are written as integers, so 3.0 gives "3".
  if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<std::int64_t>(d));
  // Oracle NUMBER keeps 38 digits; a double carries 15 reliably.
  std::string text = fmt::format("{:.15g}", d);
  // Large values are written in fixed form. Small ones are written with 40 decimals and cut 15
  // digits after the first significant one, so 1.5e-7 gives ".00000015".
  if (text.find('e') != std::string::npos) {
    if (std::fabs(d) >= 1) return fmt::format("{:.0f}", d);
    text = fmt::format("{:.40f}", d);
    // fall through to the trimming below, keeping 15 significant digits
    std::size_t first = text.find_first_not_of("-0.");
    std::size_t point = text.find('.');
    if (first != std::string::npos && first > point) text = text.substr(0, std::min(text.size(), first + 15));
  }
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // Drops the zero before the point: "0.5" gives ".5" and "-0.5" gives "-.5".
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);
  else if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
  return text;
}

std::optional<double> parse_number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::string_view body = text;
  // from_chars does not take a leading '+', so it is stripped first.
  if (body.front() == '+') body.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  // The whole text must be consumed, so "12abc" gives nullopt.
  if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
  return value;
}

}  // namespace varonte::sandbox
