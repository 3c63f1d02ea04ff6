/*
 * Implements Decimal as canonical decimal text, along with DateTime checks, conversion to and from
 * a fractional day count, and reading the local clock. parse, from_double and round reduce their
 * input to a sign, a digit string and the decimal point's position, then let canonical build the
 * text, so equal numbers get equal text. to_double and to_int read that text back. to_days and
 * from_days use days_from_civil and civil_from_days and count from the day kDay0 holds.
 */
#include "db/value.h"

#include <ctime>

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace varonte::db {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Exponents beyond this are no number a database column holds; refusing them keeps the text small.
constexpr long kMaxExponent = 400;

// Canonical text of sign, digits and the position of the decimal point within the digits.
std::string canonical(bool negative, const std::string& digits, long point) {
  std::string integral, fraction;
  const long size = static_cast<long>(digits.size());
  if (point >= size) {
    // With digits "12" and point 5 this gives "12000". Point 2 with "12345" gives "12.345", and
    // point -1 with "5" gives "0.05".
    integral = digits + std::string(static_cast<std::size_t>(point - size), '0');
  } else if (point <= 0) {
    fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else {
    integral = digits.substr(0, static_cast<std::size_t>(point));
    fraction = digits.substr(static_cast<std::size_t>(point));
  }
  // Leading integer zeros and trailing fraction zeros are removed. A zero of either sign becomes
  // "0", so "-0.00" and "0" give the same text.
  integral.erase(0, integral.find_first_not_of('0'));
  fraction.erase(fraction.find_last_not_of('0') + 1);
  if (integral.empty()) integral.push_back('0');
  if (integral == "0" && fraction.empty()) return "0";
  std::string text = negative ? "-" : "";
  text += integral;
  if (!fraction.empty()) {
    text += '.';
    text += fraction;
  }
  return text;
}

// Days from 1 Jan 1970 of a proleptic Gregorian date.
long days_from_civil(long y, long m, long d) {
  // The year is counted from March, which puts the leap day last; January and February are counted
  // with the previous year.
  y -= m <= 2;
  // Integer division truncates toward zero, so negative years are shifted to floor into the right
  // 400-year era of 146097 days.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civil_from_days(long z, int& year, int& month, int& day) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

const long kDay0 = days_from_civil(1899, 12, 30);
constexpr double kMillisecondsPerDay = 86400000.0;

}  // namespace

Decimal Decimal::parse(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  // The sign is optional, and '+' is accepted and ignored.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::string digits;
  long point = 0;
  bool any_digit = false;
  while (i < text.size() && is_digit(text[i])) {
    digits += text[i++];
    // point counts the integer digits. For "-1.50e2" that gives digits "150" with point 1;
    // exponent 2 then makes point 3 and the text "-150".
    ++point;
    any_digit = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) {
      digits += text[i++];
      any_digit = true;
    }
  }
  if (!any_digit) throw std::invalid_argument("'" + std::string(text) + "' is not a valid number");
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    long exponent = 0;
    // from_chars does not accept a leading '+', so it is stepped over here. The exponent must run
    // to the end of the text.
    auto [end, ec] = std::from_chars(text.data() + i + (i < text.size() && text[i] == '+'),
                                     text.data() + text.size(), exponent);
    if (ec != std::errc() || end != text.data() + text.size() || exponent > kMaxExponent ||
        exponent < -kMaxExponent)
      throw std::invalid_argument("'" + std::string(text) + "' is not a valid number");
    point += exponent;
    i = text.size();
  }
  if (i != text.size()) throw std::invalid_argument("'" + std::string(text) + "' is not a valid number");
  Decimal d;
  d.text_ = canonical(negative, digits, point);
  return d;
}

Decimal Decimal::from_double(double d) {
  if (!std::isfinite(d)) throw std::invalid_argument("not a finite number");
  char buffer[64];
  // to_chars writes the shortest text that reads back as the same double, such as "0.1". That text
  // may use exponent form like "1e+22", which parse accepts.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
  return parse(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

Decimal Decimal::from_int(std::int64_t i) {
  Decimal d;
  d.text_ = std::to_string(i);
  return d;
}

double Decimal::to_double() const {
  double d = 0;
  const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), d);
  (void)end;
  // from_chars reports out of range for both overflow and underflow. Text starting with "0" or
  // "-0" is below one in magnitude, so it must have underflowed.
  if (error == std::errc::result_out_of_range) {  // beyond a double: infinite when large, else 0
    const bool large = !text_.starts_with("0") && !text_.starts_with("-0");
    const double limit = large ? std::numeric_limits<double>::infinity() : 0.0;
    return is_negative() ? -limit : limit;
  }
  return d;
}

std::int64_t Decimal::to_int() const {
  // The fraction is cut off, not rounded, so "-12.9" gives -12.
  const std::string integral = text_.substr(0, text_.find('.'));
  std::int64_t i = 0;
  auto [end, ec] = std::from_chars(integral.data(), integral.data() + integral.size(), i);
  if (ec != std::errc() || end != integral.data() + integral.size())
    throw std::out_of_range(text_ + " does not fit a 64-bit integer");
  return i;
}

Decimal Decimal::round(int decimals) const {
  const auto point = text_.find('.');
  // A value with no more fraction digits than decimals is returned unchanged.
  if (point == std::string::npos || text_.size() - point - 1 <= static_cast<std::size_t>(decimals))
    return *this;
  const bool negative = is_negative();
  const std::string integral = text_.substr(negative, point - negative);
  std::string digits = integral + text_.substr(point + 1, static_cast<std::size_t>(decimals));
  // The first dropped digit decides, and a 5 rounds away from zero. For "9.996" to 2 places,
  // digits "999" plus a dropped '6' carry through every 9. The new leading 1 gives "10.00", which
  // is canonical "10".
  if (text_[point + 1 + static_cast<std::size_t>(decimals)] >= '5') {
    std::size_t k = digits.size();
    while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
    if (k == 0) {
      digits.insert(digits.begin(), '1');
      Decimal d;
      d.text_ = canonical(negative, digits, static_cast<long>(integral.size()) + 1);
      return d;
    }
    ++digits[k - 1];
  }
  Decimal d;
  d.text_ = canonical(negative, digits, static_cast<long>(integral.size()));
  return d;
}

bool is_valid(const DateTime& dt) {
  static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (dt.year < 1 || dt.year > 9999 || dt.month < 1 || dt.month > 12) return false;
  // Gregorian leap years: divisible by 4, except centuries not divisible by 400.
  const bool leap = (dt.year % 4 == 0 && dt.year % 100 != 0) || dt.year % 400 == 0;
  const int days = kDaysInMonth[dt.month - 1] + (dt.month == 2 && leap);
  return dt.day >= 1 && dt.day <= days && dt.hour >= 0 && dt.hour < 24 && dt.minute >= 0 &&
         dt.minute < 60 && dt.second >= 0 && dt.second < 60 && dt.millisecond >= 0 &&
         dt.millisecond < 1000;
}

double to_days(const DateTime& dt) {
  const double day = static_cast<double>(days_from_civil(dt.year, dt.month, dt.day) - kDay0);
  const double fraction =
      ((dt.hour * 60.0 + dt.minute) * 60.0 + dt.second) * 1000.0 + dt.millisecond;
  // Before day 0 the time of day is subtracted, so day -1 at 06:00 gives -1.25. from_days splits
  // that back into day -1 and 6 hours.
  return day < 0 ? day - fraction / kMillisecondsPerDay : day + fraction / kMillisecondsPerDay;
}

DateTime from_days(double days) {
  if (!std::isfinite(days) || std::fabs(days) > 3e6) throw std::out_of_range("date out of range");
  double day = std::trunc(days);
  // The time of day is the absolute fraction in milliseconds, rounded; 0.25 gives 21600000 ms,
  // which is hour 6.
  auto ms = std::llround(std::fabs(days - day) * kMillisecondsPerDay);
  if (ms >= 86400000) {  // rounding reached the next day
    day += days < 0 ? -1 : 1;
    ms = 0;
  }
  DateTime dt;
  civil_from_days(static_cast<long>(day) + kDay0, dt.year, dt.month, dt.day);
  dt.millisecond = static_cast<int>(ms % 1000);
  dt.second = static_cast<int>(ms / 1000 % 60);
  dt.minute = static_cast<int>(ms / 60000 % 60);
  dt.hour = static_cast<int>(ms / 3600000);
  return dt;
}

DateTime local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Milliseconds are set to 0; localtime_r fills the fields in the system's local time zone.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0};
}

}  // namespace varonte::db
