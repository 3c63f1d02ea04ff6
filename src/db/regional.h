#pragma once
// The host's regional settings and the text conversions that depend on them: numbers and dates
// rendered as text for people (and compared as text by the services), and text read back as
// numbers and dates. One FormatSettings object is passed explicitly; there is no global one.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "db/data_error.h"
#include "db/value.h"

namespace varonte::db {

// Date and time patterns use d/dd, m/mm (month; minutes right after an hour), yy/yyyy, h/hh,
// n/nn, s/ss, z/zzz; "/" and ":" stand for the separators below; text in quotes is literal.
struct FormatSettings {
  std::string short_date_format = "dd/mm/yyyy";
  std::string long_time_format = "hh:nn:ss";
  char decimal_separator = ',';
  char date_separator = '/';
  char time_separator = ':';

  // Brazilian Portuguese, the host's regional settings unless configured otherwise.
  static FormatSettings brazilian() { return {}; }
  // The neutral form of values read from a database as text: "." separator, ISO dates.
  static FormatSettings neutral() { return {"yyyy-mm-dd", "hh:nn:ss", '.', '-', ':'}; }
};

// A value that cannot be converted; message() is the message ("'abc' is not a valid integer value").
class ConversionError : public DataError {
 public:
  using DataError::DataError;
};

// General format with up to `precision` significant digits and the regional decimal separator; very large
// or very small magnitudes in scientific form ("1E20", "1,5E-7").
std::string format_float(double d, const FormatSettings& fs, int precision = 15);
std::string format_decimal(const Decimal& d, const FormatSettings& fs);
std::string format_pattern(std::string_view pattern, const DateTime& dt, const FormatSettings& fs);
std::string format_date(const DateTime& dt, const FormatSettings& fs);  // short date
std::string format_time(const DateTime& dt, const FormatSettings& fs);  // long time
// Short date, and a blank and the long time when the time is not midnight.
std::string format_date_time(const DateTime& dt, const FormatSettings& fs);

// Text to number: optional blanks around, sign, digits with the regional decimal separator (no
// grouping), optional exponent.
std::optional<double> try_parse_float(std::string_view text, const FormatSettings& fs);
double parse_float(std::string_view text, const FormatSettings& fs);  // throws ConversionError
double parse_float_or_zero(std::string_view text, const FormatSettings& fs);
std::optional<Decimal> try_parse_decimal(std::string_view text, const FormatSettings& fs);
Decimal parse_decimal(std::string_view text, const FormatSettings& fs);  // throws ConversionError

// Text to integer: optional blanks around, sign, decimal digits, within 64 bits.
std::optional<std::int64_t> try_parse_integer(std::string_view text);
std::int64_t parse_integer(std::string_view text);  // throws ConversionError
std::int64_t parse_integer_or_zero(std::string_view text);

// Text in the short date order (day, month, year by the pattern) with the date separator,
// optionally followed by a blank and a time "h:n[:s[.zzz]]"; or a time alone.
std::optional<DateTime> try_parse_date_time(std::string_view text, const FormatSettings& fs);
DateTime parse_date_time(std::string_view text, const FormatSettings& fs);  // throws ConversionError

}  // namespace varonte::db
