/*
 * Converts numbers and dates to and from the text people read and type, under a FormatSettings
 * object the caller passes in. Number parsing first reduces the text to a neutral form with '.' as
 * separator (neutral_number) and hands it to std::from_chars or Decimal::parse. Each try_ function
 * returns nullopt on text it cannot read, its plain counterpart throws ConversionError quoting
 * that text, and the _or_zero forms return 0. Floats are formatted from a %E rendering and dates
 * by walking a pattern with format_pattern. Date parsing takes the order of day, month and year
 * from the short date pattern.
 */
#include "db/regional.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fmt/format.h>

namespace varonte::db {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The number text with "." as separator when it has the regional form; nullopt otherwise.
std::optional<std::string> neutral_number(std::string_view text, char separator) {
  text = trim_blanks(text);
  std::string out;
  // Accepts a sign, digits, one separator with more digits, then an optional exponent, and nothing
  // else may remain, so grouped text such as "1.234,5" (with ',' as separator) stops at the '.'
  // and fails. With ',' the text " -1,5E3 " becomes "-1.5E3".
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) out += text[i++];
  bool digits = false;
  while (i < text.size() && is_digit(text[i])) out += text[i++], digits = true;
  if (i < text.size() && text[i] == separator) {
    out += '.';
    ++i;
    while (i < text.size() && is_digit(text[i])) out += text[i++], digits = true;
  }
  // At least one digit must appear before or after the separator: ",5" gives ".5", but "," or "-"
  // alone fails. This is checked before the exponent, so "E5" is refused.
  if (!digits) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    out += text[i++];
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) out += text[i++];
    // An exponent needs a digit after its optional sign, so "1E" and "1E+" fail.
    if (i == text.size() || !is_digit(text[i])) return std::nullopt;
    while (i < text.size() && is_digit(text[i])) out += text[i++];
  }
  if (i != text.size()) return std::nullopt;
  return out;
}

// Reads at most max_digits digits at pos and advances pos past them; returns -1 when no digit is
// there, which callers test. With max 2 over "123" it returns 12 and leaves pos on the "3".
int read_int(std::string_view text, std::size_t& pos, std::size_t max_digits) {
  int value = 0;
  std::size_t start = pos;
  while (pos < text.size() && pos - start < max_digits && is_digit(text[pos])) value = value * 10 + (text[pos++] - '0');
  return pos == start ? -1 : value;
}

}  // namespace

std::string format_float(double d, const FormatSettings& fs, int precision) {
  // Zero, NaN and the infinities skip the digit work and give "0", "NAN", "INF" or "-INF". Every
  // other value has a nonzero first digit below.
  if (d == 0 || !std::isfinite(d)) return d == 0 ? "0" : (std::isnan(d) ? "NAN" : (d > 0 ? "INF" : "-INF"));
  char buffer[40];
  // %.*E with precision-1 decimals rounds to exactly `precision` significant digits. The exponent
  // is read back from this output, so a rounding carry is already in it. For 1234.5 with 15 digits
  // this gives "1.23450000000000E+03".
  std::snprintf(buffer, sizeof buffer, "%.*E", precision - 1, std::fabs(d));
  std::string scientific = buffer;
  const auto e = scientific.find('E');
  // Drops the point: digits "123450000000000" and exponent 3, then trailing zeros go to leave
  // "12345". The first digit is never 0, so digits never becomes empty.
  std::string digits = scientific.substr(0, 1) + scientific.substr(2, e - 2);
  const int exponent = std::stoi(scientific.substr(e + 1));
  digits.erase(digits.find_last_not_of('0') + 1);
  std::string text = d < 0 ? "-" : "";
  // Scientific form is used when the integral part would need more than `precision` digits or the
  // magnitude is below 1E-5. With ',' as separator, 1E20 gives "1E20" and 1.5E-7 gives "1,5E-7".
  if (exponent >= precision || exponent < -5) {
    text += digits.substr(0, 1);
    if (digits.size() > 1) text += fs.decimal_separator + digits.substr(1);
    text += 'E';
    text += std::to_string(exponent);
  } else if (exponent < 0) {
    // Between 1E-5 and 1 the text is "0", the separator, then -exponent-1 zeros and the digits:
    // 0.00015 (exponent -4) gives "0,00015".
    text += "0";
    text += fs.decimal_separator;
    text += std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    // Number of digits before the separator. Missing ones are filled with zeros (1.2E4 with digits
    // "12" gives "12000"); extra ones go after it (1234.5 gives "1234,5").
    const auto integral = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integral) {
      text += digits + std::string(integral - digits.size(), '0');
    } else {
      text += digits.substr(0, integral);
      text += fs.decimal_separator;
      text += digits.substr(integral);
    }
  }
  return text;
}

std::string format_decimal(const Decimal& d, const FormatSettings& fs) {
  std::string text = d.text();
  // Only the first '.' of the Decimal's text is replaced; the rest of that text passes through as
  // it is.
  if (auto point = text.find('.'); point != std::string::npos) text[point] = fs.decimal_separator;
  return text;
}

std::string format_pattern(std::string_view pattern, const DateTime& dt, const FormatSettings& fs) {
  std::string out;
  // Each character is lowercased and runs of the same letter are taken together, so "DD" and "dd"
  // both give a two-digit day. The run length sets the width: two or more pad to 2, "yyy" or
  // longer gives a four-digit year, "y"/"yy" the year modulo 100, and "z" unpadded or "zzz"
  // three-digit milliseconds.
  bool after_hour = false;  // "m" right after an hour means minutes
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
    std::size_t run = 1;
    while (i + run < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[i + run])) == c) ++run;
    // The value is zero-padded to at least `width` digits; a wider value is printed whole.
    auto number = [&](int value, std::size_t width) { out += fmt::format("{:0{}}", value, width); };
    switch (c) {
      case 'y': run >= 3 ? number(dt.year, 4) : number(dt.year % 100, 2); break;
      // An "m" run means minutes only when the last element other than ':' or ' ' was an hour:
      // "hh:mm" gives minutes, while "dd/mm" and "hh'h'mm" give the month.
      case 'm': after_hour ? number(dt.minute, run >= 2 ? 2 : 1) : number(dt.month, run >= 2 ? 2 : 1); break;
      case 'd': number(dt.day, run >= 2 ? 2 : 1); break;
      case 'h': number(dt.hour, run >= 2 ? 2 : 1); break;
      case 'n': number(dt.minute, run >= 2 ? 2 : 1); break;
      case 's': number(dt.second, run >= 2 ? 2 : 1); break;
      case 'z': number(dt.millisecond, run >= 3 ? 3 : 1); break;
      case '/': out.append(run, fs.date_separator); break;
      case ':': out.append(run, fs.time_separator); break;
      case '\'':
      case '"': {
        // A quote starts literal text that runs to the next quote of the same kind; without a
        // closing quote the rest of the pattern is copied. run is reset to cover the quotes, so
        // "'at' hh" yields "at " and then the hour.
        const auto end = pattern.find(pattern[i], i + 1);
        out += pattern.substr(i + 1, (end == std::string_view::npos ? pattern.size() : end) - i - 1);
        run = (end == std::string_view::npos ? pattern.size() : end + 1) - i;
        break;
      }
      // Any other character, including letters with no meaning here, is copied in its original
      // case.
      default: out.append(pattern.substr(i, run)); break;
    }
    // Only ':' and ' ' keep the hour context alive for a following "m".
    if (c == 'h') after_hour = true;
    else if (c != ':' && c != ' ') after_hour = false;
    i += run;
  }
  return out;
}

std::string format_date(const DateTime& dt, const FormatSettings& fs) {
  return format_pattern(fs.short_date_format, dt, fs);
}

std::string format_time(const DateTime& dt, const FormatSettings& fs) {
  return format_pattern(fs.long_time_format, dt, fs);
}

std::string format_date_time(const DateTime& dt, const FormatSettings& fs) {
  std::string text = format_date(dt, fs);
  // Midnight with zero milliseconds prints the date alone; any nonzero time part adds a blank and
  // the full long time.
  if (dt.hour || dt.minute || dt.second || dt.millisecond) {
    text += ' ';
    text += format_time(dt, fs);
  }
  return text;
}

std::optional<double> try_parse_float(std::string_view text, const FormatSettings& fs) {
  auto neutral = neutral_number(text, fs.decimal_separator);
  if (!neutral) return std::nullopt;
  // std::from_chars takes no leading '+', so it is skipped; a '-' stays.
  const char* begin = neutral->data() + (neutral->front() == '+');
  double d = 0;
  auto [end, ec] = std::from_chars(begin, neutral->data() + neutral->size(), d);
  // A magnitude out of range for double gives result_out_of_range and so nullopt.
  if (ec != std::errc() || end != neutral->data() + neutral->size()) return std::nullopt;
  return d;
}

double parse_float(std::string_view text, const FormatSettings& fs) {
  if (auto d = try_parse_float(text, fs)) return *d;
  throw ConversionError("'" + std::string(text) + "' is not a valid floating point value");
}

// Blank or unreadable text both yield 0.
double parse_float_or_zero(std::string_view text, const FormatSettings& fs) {
  return try_parse_float(text, fs).value_or(0.0);
}

std::optional<Decimal> try_parse_decimal(std::string_view text, const FormatSettings& fs) {
  auto neutral = neutral_number(text, fs.decimal_separator);
  if (!neutral) return std::nullopt;
  try {
    // Only invalid_argument from Decimal::parse becomes nullopt; any other exception reaches the
    // caller.
    return Decimal::parse(*neutral);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

Decimal parse_decimal(std::string_view text, const FormatSettings& fs) {
  if (auto d = try_parse_decimal(text, fs)) return *d;
  throw ConversionError("'" + std::string(text) + "' is not a valid floating point value");
}

std::optional<std::int64_t> try_parse_integer(std::string_view text) {
  std::string_view digits = trim_blanks(text);
  // from_chars refuses a leading '+', so it is removed here. "+-5" must then be refused by hand,
  // because from_chars would accept the "-5" that remains.
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '-') return std::nullopt;
  }
  std::int64_t i = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), i);
  // Empty text, values beyond 64 bits (result_out_of_range) and trailing characters such as "12a"
  // or "1,5" all fail.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return i;
}

std::int64_t parse_integer(std::string_view text) {
  if (auto i = try_parse_integer(text)) return *i;
  throw ConversionError("'" + std::string(text) + "' is not a valid integer value");
}

std::int64_t parse_integer_or_zero(std::string_view text) { return try_parse_integer(text).value_or(0); }

std::optional<DateTime> try_parse_date_time(std::string_view text, const FormatSettings& fs) {
  text = trim_blanks(text);
  DateTime dt;
  std::size_t pos = 0;
  // A date separator anywhere in the text means the text starts with a date; otherwise the whole
  // text must be a time.
  const bool has_date = text.find(fs.date_separator) != std::string_view::npos;
  if (has_date) {
    // The order of day, month and year follows the short date pattern.
    std::string order;
    // Keeps the first occurrence of each of d, m and y: "dd/mm/yyyy" gives "dmy" and "yyyy-mm-dd"
    // gives "ymd". A pattern lacking one of them makes every dated text fail.
    for (char c : fs.short_date_format) {
      char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if ((lower == 'd' || lower == 'm' || lower == 'y') && order.find(lower) == std::string::npos) order += lower;
    }
    if (order.size() != 3) return std::nullopt;
    for (std::size_t part = 0; part < 3; ++part) {
      if (part > 0 && (pos >= text.size() || text[pos++] != fs.date_separator)) return std::nullopt;
      const std::size_t start = pos;
      // Reads up to 4 digits for the year and 2 for day and month, so "123/..." stops at "12" and
      // then fails on the missing separator.
      const int value = read_int(text, pos, order[part] == 'y' ? 4 : 2);
      if (value < 0) return std::nullopt;
      if (order[part] == 'd') dt.day = value;
      if (order[part] == 'm') dt.month = value;
      // A year of one or two digits is windowed: below 50 it is 20xx, otherwise 19xx ("49" gives
      // 2049, "50" gives 1950). Three or four digits are kept as written.
      if (order[part] == 'y') dt.year = pos - start <= 2 ? (value < 50 ? 2000 + value : 1900 + value) : value;
    }
    // The date must end the text or be followed by blanks, which are skipped before the time.
    if (pos < text.size() && text[pos] != ' ') return std::nullopt;
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  if (pos < text.size()) {
    dt.hour = read_int(text, pos, 2);
    // Once a time starts, the hour and minutes are both required; seconds and the fraction are
    // optional.
    if (dt.hour < 0 || pos >= text.size() || text[pos++] != fs.time_separator) return std::nullopt;
    dt.minute = read_int(text, pos, 2);
    if (dt.minute < 0) return std::nullopt;
    if (pos < text.size() && text[pos] == fs.time_separator) {
      ++pos;
      dt.second = read_int(text, pos, 2);
      if (dt.second < 0) return std::nullopt;
      // The fraction takes '.' or the regional separator and up to 3 digits, scaled to
      // milliseconds: ".5" gives 500 and ".05" gives 50.
      if (pos < text.size() && (text[pos] == '.' || text[pos] == fs.decimal_separator)) {
        const std::size_t start = ++pos;
        dt.millisecond = read_int(text, pos, 3);
        if (dt.millisecond < 0) return std::nullopt;
        for (std::size_t digits = pos - start; digits < 3; ++digits) dt.millisecond *= 10;
      }
    }
  } else if (!has_date) {
    // Blank text, or text with neither a date nor a time, fails.
    return std::nullopt;
  }
  // A fourth fraction digit or any other leftover text fails here, as does any value is_valid
  // rejects. For a date alone, the time fields keep their default-constructed values.
  if (pos != text.size() || !is_valid(dt)) return std::nullopt;
  return dt;
}

DateTime parse_date_time(std::string_view text, const FormatSettings& fs) {
  if (auto dt = try_parse_date_time(text, fs)) return *dt;
  throw ConversionError("'" + std::string(text) + "' is not a valid date and time");
}

}  // namespace varonte::db
