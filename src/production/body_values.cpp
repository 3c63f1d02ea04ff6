/*
 * Reads members of a JSON request body as text and converts them to 32-bit integers, finite
 * doubles or date-times with one fixed parsing format. It also formats numbers and dates for
 * messages. BodyReader's typed getters all go through text, so a missing member and an
 * unconvertible value throw the same ValidationError with the caller's message.
 */
#include "production/body_values.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "common/request_body.h"
#include "db/regional.h"

namespace varonte::production {
namespace {

// A function-local static, built once on first use and shared; it ignores the server's regional
// settings.
const db::FormatSettings& parsing_format() {
  static const db::FormatSettings format{"yyyy-mm-dd", "hh:nn:ss", '.', '-', ':'};
  return format;
}

}  // namespace

std::optional<std::string> BodyReader::find(std::string_view key) const {
  // The constructor turned a non-object body into null, so every lookup then reports absence.
  const json::Value* member = body_ ? body_->find(key) : nullptr;
  if (!member) return std::nullopt;
  return member->text();
}

std::string BodyReader::text(std::string_view key, const std::string& message) const {
  std::optional<std::string> value = find(key);
  if (!value) throw common::ValidationError(message);
  return *value;
}

std::int32_t BodyReader::integer(std::string_view key, const std::string& message) const {
  std::optional<std::int32_t> value = to_integer(text(key, message));
  if (!value) throw common::ValidationError(message);
  return *value;
}

double BodyReader::decimal(std::string_view key, const std::string& message) const {
  std::optional<double> value = to_decimal(text(key, message));
  if (!value) throw common::ValidationError(message);
  return *value;
}

db::DateTime BodyReader::date_time(std::string_view key, const std::string& message) const {
  std::optional<db::DateTime> value = to_date_time(text(key, message));
  if (!value) throw common::ValidationError(message);
  return *value;
}

std::optional<std::int32_t> to_integer(std::string_view text) {
  // Parses at 64 bits, then checks the 32-bit range: "3000000000" parses but exceeds 2147483647,
  // so it yields nothing.
  std::optional<std::int64_t> value = db::try_parse_integer(text);
  if (!value || *value < std::numeric_limits<std::int32_t>::min() || *value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

std::optional<double> to_decimal(std::string_view text) {
  std::optional<double> value = db::try_parse_float(text, parsing_format());
  // Rejects any infinity or NaN the parser returns.
  if (value && !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<db::DateTime> to_date_time(std::string_view text) { return db::try_parse_date_time(text, parsing_format()); }

db::DateTime date_part(const db::DateTime& value) { return {value.year, value.month, value.day}; }

std::string short_date(const db::DateTime& value, const common::RegionalSettings& regional) {
  return db::format_date(value, regional.format);
}

std::string four_digits(std::int64_t number) { return fmt::format("{:04d}", number); }

std::string grouped_two_decimals(double number, const common::RegionalSettings& regional) {
  std::string digits = fmt::format("{:.2f}", std::fabs(number));
  // With separator ',': -1234567.891 gives digits "1234567.89", fraction "89" and integral
  // "1234567". Separators go before positions 1 and 4, where the remaining length is a multiple of
  // 3, giving "-1,234,567.89".
  const std::string fraction = digits.substr(digits.size() - 2);
  std::string integral = digits.substr(0, digits.size() - 3);
  std::string grouped;
  for (std::size_t i = 0; i < integral.size(); ++i) {
    if (i > 0 && (integral.size() - i) % 3 == 0) grouped += regional.thousand_separator;
    grouped += integral[i];
  }
  // A negative value that rounds to "0.00" loses its sign, so -0.004 prints without a minus.
  return (number < 0 && digits != "0.00" ? "-" : "") + grouped + regional.format.decimal_separator + fraction;
}

// The cast truncates toward zero: 2.9 gives "2" and -2.9 gives "-2".
std::string whole(double number) { return fmt::format("{}", static_cast<std::int64_t>(number)); }

}  // namespace varonte::production
