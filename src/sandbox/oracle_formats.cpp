/*
 * Converts dates and numbers to and from text by Oracle format models. format_date walks the model
 * left to right, takes the longest date element at each position through element_at, copies quoted
 * text and any other character as written, and turns zero padding off and on at each FM.
 * parse_date walks the model and the text together, starting from the first day of the current
 * month. It fills fields as they are read, then resolves J, DDD and SSSSS and checks every range,
 * throwing FormatError with an ORA- text on failure. format_number splits the model at its point,
 * rounds with fmt, lays the digits in from the right, then applies FM trimming and the sign.
 */
#include "sandbox/oracle_formats.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <utility>

#include "sandbox/oracle_text.h"

namespace varonte::sandbox {
namespace {

// Indexed by month - 1; read_name returns the index found, so parse_date adds 1.
constexpr std::array<std::string_view, 12> kMonths = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                                      "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
// Indexed by weekday(), so Sunday is at 0.
constexpr std::array<std::string_view, 7> kDays = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

// Date elements, longest first so that "MONTH" wins over "MON", "HH24" over "HH" and "IYYY"
// over "IY" and "I".
constexpr std::array<std::string_view, 36> kElements = {
    "SSSSS", "MONTH", "IYYY", "YYYY", "RRRR", "HH24", "HH12", "A.M.", "P.M.", "YYY", "IYY", "MON",
    "DAY",   "DDD",   "YY",   "RR",   "MM",   "DD",   "DY",   "HH",   "MI",   "SS",  "AM",  "PM",
    "IW",    "IY",    "WW",   "CC",   "RM",   "FF",   "Q",    "W",    "J",    "I",   "D",   "Y"};
// Elements TO_CHAR writes but TO_DATE cannot read (ORA-01820).
constexpr std::array<std::string_view, 9> kOutputOnly = {"IYYY", "IYY", "IY", "I", "IW", "WW", "W", "Q", "CC"};
// Indexed by month - 1. Several numerals are prefixes of others (V of VIII), so parsing takes the
// longest match rather than the first.
constexpr std::array<std::string_view, 12> kRomanMonths = {"I",   "II", "III", "IV", "V",  "VI",
                                                           "VII", "VIII", "IX", "X", "XI", "XII"};
// A J value is this number plus the days since 1970-01-01, so that date gives 2440588.
constexpr int kUnixEpochJulianDay = 2440588;  // the Julian day of 1 January 1970

// The pattern must already be upper case; only the text side is folded, so a model written "mon"
// still matches "MON".
bool starts_with_ci(std::string_view text, std::size_t at, std::string_view upper) {
  if (text.size() - at < upper.size()) return false;
  for (std::size_t i = 0; i < upper.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[at + i])) != upper[i]) return false;
  return true;
}

// The date element the model has at position i, or an empty view.
std::string_view element_at(std::string_view model, std::size_t i) {
  // The first match in kElements order wins, and that order puts longer elements first.
  for (auto e : kElements)
    if (starts_with_ci(model, i, e)) return e;
  return {};
}

// Names follow the case of the model: "MON" -> "JAN", "Mon" -> "Jan", "mon" -> "jan".
std::string cased(std::string_view name, std::string_view model_text) {
  std::string out(name);
  bool first_upper = std::isupper(static_cast<unsigned char>(model_text[0]));
  bool second_upper = model_text.size() > 1 && std::isupper(static_cast<unsigned char>(model_text[1]));
  for (std::size_t i = 0; i < out.size(); ++i) {
    bool upper = i == 0 ? first_upper : second_upper;
    if (!upper) out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
  }
  return out;
}

// Uses the C encoding of std::chrono, so Sunday is 0; D adds 1, making Sunday 1.
int weekday(const db::DateTime& dt) {  // 0 = Sunday
  std::chrono::year_month_day ymd{std::chrono::year(dt.year), std::chrono::month(dt.month), std::chrono::day(dt.day)};
  return static_cast<int>(std::chrono::weekday(std::chrono::sys_days(ymd)).c_encoding());
}

// Adds the lengths of all earlier months to the day: 1 March 2024 is 31 + 29 + 1 = 61.
int day_of_year(const db::DateTime& dt) {
  int days = dt.day;
  for (int m = 1; m < dt.month; ++m) days += days_in_month(dt.year, m);
  return days;
}

std::chrono::sys_days days_of(const db::DateTime& dt) {
  return std::chrono::sys_days(std::chrono::year_month_day{std::chrono::year(dt.year), std::chrono::month(dt.month),
                                                           std::chrono::day(dt.day)});
}

// The ISO year and week of a date: weeks start on Monday, and week 1 holds the year's first Thursday.
std::pair<int, int> iso_year_week(const db::DateTime& dt) {
  // Moves to the Thursday of the same Monday-based week. That Thursday's year is the ISO year, and
  // its distance from 1 January gives the week. For 2021-01-01, a Friday, the Thursday is
  // 2020-12-31: 365 days / 7 + 1 = week 53 of 2020.
  std::chrono::sys_days day = days_of(dt);
  unsigned weekday = std::chrono::weekday(day).iso_encoding();  // Monday 1 .. Sunday 7
  std::chrono::sys_days thursday = day + std::chrono::days(4 - static_cast<int>(weekday));
  std::chrono::year year = std::chrono::year_month_day(thursday).year();
  auto first = std::chrono::sys_days(year / std::chrono::January / 1);
  return {static_cast<int>(year), static_cast<int>((thursday - first).count() / 7 + 1)};
}

// With fill the value is zero-padded to width; otherwise it is written with no padding.
std::string number(int value, int width, bool fill) { return fill ? fmt::format("{:0{}}", value, width) : std::to_string(value); }

// Only year and month come from the local clock and the day is 1; the other fields keep DateTime's
// own initial values.
db::DateTime today() {
  const db::DateTime now = db::local_now();
  return {now.year, now.month, 1};
}

// The message becomes what(), so callers can pass the Oracle text straight on.
[[noreturn]] void bad_date(const std::string& code_and_text) { throw FormatError(code_and_text); }

}  // namespace

std::string format_date(const db::DateTime& dt, std::string_view model) {
  std::string out;
  // Each FM flips the flag, so a second FM turns padding back on for the rest of the model.
  bool fill = true;  // FM switches padding off (and on again)
  std::size_t i = 0;
  while (i < model.size()) {
    if (starts_with_ci(model, i, "FM")) {
      fill = !fill;
      i += 2;
      continue;
    }
    // A quoted literal is copied without its quotes. An unclosed quote runs to the end of the
    // model, and i then passes the end, which stops the loop.
    if (model[i] == '"') {
      std::size_t end = model.find('"', i + 1);
      if (end == std::string_view::npos) end = model.size();
      out += model.substr(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    std::string_view element = element_at(model, i);
    // Characters that are not elements, such as / - : and blanks, are copied as written.
    if (element.empty()) {
      out += model[i++];
      continue;
    }
    // The slice keeps the model's own letter case, which cased() copies onto names.
    std::string_view written = model.substr(i, element.size());
    i += element.size();
    // Maps 0 and 12 to 12 and 13 to 1.
    int hour12 = dt.hour % 12 == 0 ? 12 : dt.hour % 12;
    // YYY and YY always zero-pad, even under FM, so 2005 with YY gives "05".
    if (element == "YYYY" || element == "RRRR") out += number(dt.year, 4, fill);
    else if (element == "YYY") out += number(dt.year % 1000, 3, true);
    else if (element == "YY" || element == "RR") out += number(dt.year % 100, 2, true);
    else if (element == "MM") out += number(dt.month, 2, fill);
    else if (element == "MONTH") {
      std::string name = cased(kMonths[dt.month - 1], written);
      // Padded to 9, the length of SEPTEMBER, so all month names line up unless FM is on.
      out += fill ? fmt::format("{:<9}", name) : name;
    } else if (element == "MON") out += cased(kMonths[dt.month - 1].substr(0, 3), written);
    else if (element == "DD") out += number(dt.day, 2, fill);
    else if (element == "DDD") out += number(day_of_year(dt), 3, fill);
    else if (element == "DAY") {
      std::string name = cased(kDays[weekday(dt)], written);
      out += fill ? fmt::format("{:<9}", name) : name;
    } else if (element == "DY") out += cased(kDays[weekday(dt)].substr(0, 3), written);
    else if (element == "HH24") out += number(dt.hour, 2, fill);
    else if (element == "HH" || element == "HH12") out += number(hour12, 2, fill);
    else if (element == "MI") out += number(dt.minute, 2, fill);
    else if (element == "SS") out += number(dt.second, 2, fill);
    else if (element == "AM" || element == "PM" || element == "A.M." || element == "P.M.") {
      // The marker follows the hour, not which of AM or PM the model wrote. The dotted forms have
      // four letters and get the dots; "a.m." at 15:00 gives "p.m.".
      std::string marker = dt.hour < 12 ? "AM" : "PM";
      if (element.size() == 4) marker = marker.substr(0, 1) + "." + marker.substr(1) + ".";
      out += cased(marker, written);
    } else if (element == "SSSSS") out += number(dt.hour * 3600 + dt.minute * 60 + dt.second, 5, fill);
    else if (element == "Q") out += std::to_string((dt.month - 1) / 3 + 1);
    else if (element == "WW") out += number((day_of_year(dt) - 1) / 7 + 1, 2, fill);
    else if (element == "W") out += std::to_string((dt.day - 1) / 7 + 1);
    else if (element == "D") out += std::to_string(weekday(dt) + 1);
    else if (element == "J") out += number(static_cast<int>(days_of(dt).time_since_epoch().count()) + kUnixEpochJulianDay, 7, fill);
    else if (element == "CC") out += number((dt.year + 99) / 100, 2, fill);
    else if (element == "Y") out += std::to_string(dt.year % 10);
    else if (element == "IW") out += number(iso_year_week(dt).second, 2, fill);
    else if (element == "IYYY") out += number(iso_year_week(dt).first, 4, fill);
    else if (element == "IYY") out += number(iso_year_week(dt).first % 1000, 3, true);
    else if (element == "IY") out += number(iso_year_week(dt).first % 100, 2, true);
    else if (element == "I") out += std::to_string(iso_year_week(dt).first % 10);
    else if (element == "RM") {
      std::string roman = cased(kRomanMonths[dt.month - 1], written);
      out += fill ? fmt::format("{:<4}", roman) : roman;
    } else if (element == "FF") {
      // An optional digit after FF sets the precision, default 9. Only milliseconds are known, so
      // later digits are zeros: FF2 with 457 ms gives "45".
      std::size_t digits = 9;
      if (i < model.size() && model[i] >= '1' && model[i] <= '9') digits = static_cast<std::size_t>(model[i++] - '0');
      std::string fraction = fmt::format("{:03d}", dt.millisecond) + std::string(6, '0');
      out += fraction.substr(0, digits);
    }
  }
  return out;
}

db::DateTime parse_date(std::string_view text, std::string_view model) {
  // Year and month default to the current ones and the day to 1; every element that is read
  // overwrites its field.
  db::DateTime dt = today();
  // exact comes from FX and stays on once set; FM has no effect on reading.
  bool pm = false, twelve_hour = false, exact = false;
  int day_of_year_read = 0;  // DDD, placed once the year is known
  std::optional<int> julian_day, seconds_of_day;
  std::size_t t = 0, i = 0;
  // Skips blanks, then reads at most max_digits digits, so YY on "2024" takes "20" and leaves
  // "24". No digit at all raises ORA-01858.
  auto read_int = [&](std::size_t max_digits) {
    while (t < text.size() && text[t] == ' ') ++t;
    std::size_t start = t;
    int value = 0;
    while (t < text.size() && t - start < max_digits && std::isdigit(static_cast<unsigned char>(text[t])))
      value = value * 10 + (text[t++] - '0');
    if (t == start) bad_date("ORA-01858: a non-numeric character was found where a numeric was expected");
    return value;
  };
  // Returns the index of the first name whose prefix of length characters matches, or the whole
  // name when length is 0.
  auto read_name = [&](auto names, std::size_t length) {
    for (std::size_t n = 0; n < names.size(); ++n) {
      std::string_view name = length ? names[n].substr(0, length) : names[n];
      if (starts_with_ci(text, t, name)) {
        t += name.size();
        return static_cast<int>(n);
      }
    }
    bad_date("ORA-01843: not a valid month");
  };
  while (i < model.size()) {
    // Both modifiers take two model characters; only FX changes how the rest is read.
    if (starts_with_ci(model, i, "FM") || starts_with_ci(model, i, "FX")) {
      exact = exact || starts_with_ci(model, i, "FX");
      i += 2;
      continue;
    }
    // A text that ends before its model leaves the remaining elements at their defaults (FX:
    // the text must match the whole model).
    std::size_t rest = t;
    while (rest < text.size() && text[rest] == ' ') ++rest;
    // With FX the loop goes on, so the next numeric element fails on the empty text.
    if (rest == text.size() && !exact) break;
    std::string_view element = element_at(model, i);
    if (element.empty()) {
      // A quoted literal skips as many text characters as it holds, without comparing them.
      if (model[i] == '"') {
        std::size_t end = model.find('"', i + 1);
        std::size_t length = (end == std::string_view::npos ? model.size() : end) - i - 1;
        t += length;
        i += length + 2;
        continue;
      }
      // Punctuation in the model matches any punctuation (or none) in the text, as Oracle allows.
      ++i;
      while (t < text.size() && !std::isalnum(static_cast<unsigned char>(text[t]))) ++t;
      continue;
    }
    i += element.size();
    if (std::find(kOutputOnly.begin(), kOutputOnly.end(), element) != kOutputOnly.end())
      bad_date("ORA-01820: format code cannot appear in date input format");
    if (element == "YYYY" || element == "RRRR") {
      dt.year = read_int(4);
      // RRRR puts two-digit years in a century: 49 gives 2049 and 50 gives 1950.
      if (element == "RRRR" && dt.year < 100) dt.year += dt.year < 50 ? 2000 : 1900;
    } else if (element == "YY" || element == "RR") {
      int year = read_int(2);
      // RR maps 00-49 to 20xx and 50-99 to 19xx. YY keeps the century of the current default year,
      // so "07" read in 2024 gives 2007.
      dt.year = element == "RR" ? (year < 50 ? 2000 + year : 1900 + year) : (dt.year / 100) * 100 + year;
    } else if (element == "MM") dt.month = read_int(2);
    else if (element == "MONTH") dt.month = read_name(kMonths, 0) + 1;
    else if (element == "MON") dt.month = read_name(kMonths, 3) + 1;
    else if (element == "DD") {
      // Only 1..31 is checked here; whether the day exists in its month is checked after the loop.
      dt.day = read_int(2);
      if (dt.day < 1 || dt.day > 31) bad_date("ORA-01847: day of month must be between 1 and last day of month");
    } else if (element == "DDD") {
      day_of_year_read = read_int(3);
      if (day_of_year_read < 1 || day_of_year_read > 366)
        bad_date("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
    } else if (element == "J") {
      // Stored for later, so a J anywhere in the model overrides year, month and day.
      julian_day = read_int(7);
      if (*julian_day < 1) bad_date("ORA-01854: julian date must be between 1 and 5373484");
    } else if (element == "SSSSS") {
      seconds_of_day = read_int(5);
      if (*seconds_of_day > 86399) bad_date("ORA-01853: seconds in day must be between 0 and 86399");
    } else if (element == "D") {
      if (int day = read_int(1); day < 1 || day > 7) bad_date("ORA-01846: not a valid day of the week");
    } else if (element == "Y") {
      // Replaces the last digit of the current default year: "7" in 2024 gives 2027.
      dt.year = dt.year / 10 * 10 + read_int(1);
    } else if (element == "FF") {
      // The precision digit after FF is skipped. All fraction digits are consumed, only the first
      // three are kept, and shorter fractions are scaled: "5" adds 500 and "12345" adds 123.
      if (i < model.size() && model[i] >= '1' && model[i] <= '9') ++i;
      int digits = 0;
      while (t < text.size() && std::isdigit(static_cast<unsigned char>(text[t]))) {
        if (digits++ < 3) dt.millisecond = dt.millisecond * 10 + (text[t] - '0');
        ++t;
      }
      for (; digits < 3; ++digits) dt.millisecond *= 10;
    } else if (element == "RM") {
      int month = 0;  // the longest numeral that matches: VIII rather than V
      for (int m = 1; m <= 12; ++m)
        if (starts_with_ci(text, t, kRomanMonths[m - 1]) && (!month || kRomanMonths[m - 1].size() > kRomanMonths[month - 1].size()))
          month = m;
      if (!month) bad_date("ORA-01843: not a valid month");
      t += kRomanMonths[month - 1].size();
      dt.month = month;
    }
    else if (element == "HH24") dt.hour = read_int(2);
    else if (element == "HH" || element == "HH12") {
      dt.hour = read_int(2);
      twelve_hour = true;
    } else if (element == "MI") dt.minute = read_int(2);
    else if (element == "SS") dt.second = read_int(2);
    else if (element == "AM" || element == "PM" || element == "A.M." || element == "P.M.") {
      // PM is set by a P in the text, whichever marker the model wrote, and the text advances by
      // the marker's own length.
      pm = starts_with_ci(text, t, "P");
      t += element.size();
    } else {
      // Reached by the elements that are neither read here nor output-only: YYY, DAY and DY.
      bad_date("ORA-01821: date format not recognized");
    }
  }
  while (t < text.size() && text[t] == ' ') ++t;
  // Text left over once the model is used up raises ORA-01830.
  if (t < text.size()) bad_date("ORA-01830: date format picture ends before converting entire input string");
  // The range is checked before converting: 12 AM gives 0, 12 PM gives 12, 3 PM gives 15.
  if (twelve_hour) {
    if (dt.hour < 1 || dt.hour > 12) bad_date("ORA-01849: hour must be between 1 and 12");
    dt.hour = dt.hour % 12 + (pm ? 12 : 0);
  }
  // Checks year 0 as read from the text; years produced from J below do not pass this check.
  if (dt.year == 0) bad_date("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
  // Counts back to the Unix epoch and converts to a civil date, so J 2440588 gives 1970-01-01.
  if (julian_day) {
    auto ymd = std::chrono::year_month_day(std::chrono::sys_days(std::chrono::days(*julian_day - kUnixEpochJulianDay)));
    dt.year = static_cast<int>(ymd.year()), dt.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    dt.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  }
  // Placed once the year is final. The loop takes away month lengths: DDD 60 in 2023 gives 60 - 31
  // = 29, then 29 - 28 = 1, which is 1 March.
  if (day_of_year_read) {
    bool leap = days_in_month(dt.year, 2) == 29;
    if (day_of_year_read > (leap ? 366 : 365)) bad_date("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
    dt.month = 1;
    dt.day = day_of_year_read;
    while (dt.day > days_in_month(dt.year, dt.month)) dt.day -= days_in_month(dt.year, dt.month++);
  }
  // SSSSS overrides any HH, MI or SS read earlier.
  if (seconds_of_day) {
    dt.hour = *seconds_of_day / 3600;
    dt.minute = *seconds_of_day / 60 % 60;
    dt.second = *seconds_of_day % 60;
  }
  // Final checks on fields read directly: DD 31 with MM 02 fails here with ORA-01839.
  if (dt.month < 1 || dt.month > 12) bad_date("ORA-01843: not a valid month");
  if (dt.day < 1 || dt.day > days_in_month(dt.year, dt.month))
    bad_date("ORA-01839: date not valid for month specified");
  if (dt.hour > 23) bad_date("ORA-01850: hour must be between 0 and 23");
  if (dt.minute > 59) bad_date("ORA-01851: minutes must be between 0 and 59");
  if (dt.second > 59) bad_date("ORA-01852: seconds must be between 0 and 59");
  return dt;
}

// decimal and group are used only for D and G; "." and "," in the model are always written as
// themselves.
std::string format_number(double value, std::string_view model, char decimal, char group) {
  bool fill = true, sign_first = false, sign_last = false, minus_last = false;
  std::string body;  // the digit part of the model: 9 0 . D , G $
  std::size_t i = 0;
  // A leading FM and then a leading S are recognised only in this order and only at the very
  // start.
  if (starts_with_ci(model, i, "FM")) fill = false, i += 2;
  if (starts_with_ci(model, i, "S")) sign_first = true, ++i;
  // MI or a trailing S ends the model, and anything after them is ignored. Other characters are
  // upper-cased into body, so a lower-case d still splits at the point.
  for (; i < model.size(); ++i) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(model[i])));
    if (starts_with_ci(model, i, "MI")) {
      minus_last = true;
      break;
    }
    if (c == 'S') {
      sign_last = true;
      break;
    }
    // i is moved past F here and past M by the loop's own step.
    if (c == 'F' && starts_with_ci(model, i, "FM")) {
      fill = false;
      ++i;
      continue;
    }
    body += c;
  }
  // The first "." or "D" splits the integer model from the fraction model.
  std::size_t point = body.find_first_of(".D");
  std::string int_model = body.substr(0, point);
  std::string frac_model = point == std::string::npos ? "" : body.substr(point + 1);
  int frac_digits = 0;
  for (char c : frac_model) frac_digits += (c == '9' || c == '0');
  int int_digits = 0;
  for (char c : int_model) int_digits += (c == '9' || c == '0');

  bool negative = value < 0;
  // fmt rounds to the fraction's digit count: 1234.567 with '9990D00' gives "1234.57".
  std::string digits = fmt::format("{:.{}f}", std::fabs(value), frac_digits);
  std::string int_part = digits.substr(0, digits.find('.'));
  std::string frac_part = frac_digits ? digits.substr(digits.find('.') + 1) : "";
  // A zero integer part is dropped, so 0.5 with '9D99' lays no digit before the point and gives "
  // .50".
  if (int_part == "0") int_part.clear();
  // A minus is kept only if something non-zero is left after rounding, so -0.001 with '90D99'
  // shows no sign.
  negative = negative && (int_part.size() || frac_part.find_first_not_of('0') != std::string::npos);

  // Overflow gives '#' characters one more than the model's length without a leading FM: 12345
  // with '999' gives "####".
  std::size_t width = model.size() - (starts_with_ci(model, 0, "FM") ? 2 : 0);
  if (static_cast<int>(int_part.size()) > int_digits) return std::string(width + 1, '#');
  // Leading zeros from the first 0 of the model onward.
  std::size_t first_zero = int_model.find('0');
  int forced = 0;
  if (first_zero != std::string::npos)
    for (std::size_t k = first_zero; k < int_model.size(); ++k) forced += int_model[k] == '0' || int_model[k] == '9';
  // Without this, zero with a model of only 9s would print no digits.
  if (int_part.empty() && frac_digits == 0 && forced == 0) forced = 1;  // zero is written "0"
  while (static_cast<int>(int_part.size()) < forced) int_part.insert(0, "0");

  // Lay the digits into the integer model from the right, with group separators.
  std::string laid;
  std::size_t next = int_part.size();
  for (std::size_t k = int_model.size(); k-- > 0;) {
    char c = int_model[k];
    if (c == '9' || c == '0') {
      laid.insert(0, 1, next > 0 ? int_part[--next] : ' ');
    } else if (c == ',' || c == 'G') {
      laid.insert(0, 1, next > 0 ? (c == 'G' ? group : ',') : ' ');
    } else if (c == '$') {
      laid.insert(0, 1, '$');
    }
  }
  std::string out = laid;
  if (point != std::string::npos) {
    out += body[point] == 'D' ? decimal : '.';
    std::size_t f = 0;
    for (char c : frac_model)
      if (c == '9' || c == '0') out += frac_part[f++];
  }
  // FM drops leading blanks, then trailing zeros under trailing 9s, stopping at a 0 position: 2
  // with 'FM9D99' gives "2.".
  if (!fill) {
    std::size_t start = out.find_first_not_of(' ');
    out = start == std::string::npos ? "" : out.substr(start);
    // FM drops trailing zeros written by 9s after the point.
    if (point != std::string::npos) {
      std::size_t f = frac_model.size();
      while (f > 0 && frac_model[f - 1] == '9' && out.back() == '0') out.pop_back(), --f;
    }
  }
  // S puts '+' or '-' just before the first non-blank character, or at the end for a trailing S.
  if (sign_first || sign_last) {
    std::string sign = negative ? "-" : "+";
    std::size_t start = out.find_first_not_of(' ');
    if (start == std::string::npos) start = out.size();
    if (sign_first) out.insert(start, sign);
    else out += sign;
  } else if (minus_last) {
    // MI writes a trailing '-' for negatives and a trailing blank for others unless FM is on.
    out += negative ? "-" : (fill ? " " : "");
  } else {
    // The minus goes just before the digits, so the padding stays to its left. Positives get a
    // leading blank, so 12 with '99' gives " 12" and -12 gives "-12".
    std::size_t start = out.find_first_not_of(' ');
    if (start == std::string::npos) start = out.size();
    if (negative) {
      out.insert(start, "-");
    } else if (fill) {
      out.insert(0, " ");
    }
  }
  return out;
}

}  // namespace varonte::sandbox
