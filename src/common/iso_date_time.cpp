/*
 * Formats db::DateTime as zero-padded ISO texts with fmt and reads them back by fixed character
 * positions. Each part is read by number_at, and checked then validates the assembled value. A
 * well-formed but impossible date therefore fails with the same error kind as a malformed one.
 */
#include "common/iso_date_time.h"

#include <fmt/format.h>

#include "db/regional.h"

namespace varonte::common {
namespace {

// The number at 1-based character `position` of `length` characters (fewer when the text ends
// there), which must be all digits.
int number_at(std::string_view text, std::size_t position, std::size_t length) {
  // position is 1-based, and substr clamps the length, so "2024-05-3" gives day 3 from one
  // character. ISOTimeStampToDateTime("2024-05-31") asks for the hour at position 12; its start,
  // 11, lies past the 10 characters, so it throws "too short".
  const std::size_t start = position - 1;
  std::string_view part = start < text.size() ? text.substr(start, length) : std::string_view{};
  if (part.empty()) throw db::ConversionError("'" + std::string(text) + "' is too short for a date or time");
  int value = 0;
  for (char c : part) {
    // No sign or blank is accepted. At most four digits are read, so value cannot overflow.
    if (c < '0' || c > '9') throw db::ConversionError("'" + std::string(part) + "' is not a valid integer value");
    value = value * 10 + (c - '0');
  }
  return value;
}

db::DateTime checked(const db::DateTime& dt, std::string_view text) {
  // "2024-02-30" is all digits where digits are expected, but it is rejected here.
  if (!db::is_valid(dt)) throw db::ConversionError("'" + std::string(text) + "' is not a valid date or time");
  return dt;
}

}  // namespace

std::string DateTimeToISOTimeStamp(const db::DateTime& dt) {
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second);
}

std::string DateToISODate(const db::DateTime& dt) { return fmt::format("{:04}-{:02}-{:02}", dt.year, dt.month, dt.day); }

std::string TimeToISOTime(const db::DateTime& dt) {
  return fmt::format("{:02}:{:02}:{:02}", dt.hour, dt.minute, dt.second);
}

db::DateTime ISOTimeStampToDateTime(std::string_view text) {
  return checked({number_at(text, 1, 4), number_at(text, 6, 2), number_at(text, 9, 2), number_at(text, 12, 2),
                  number_at(text, 15, 2), number_at(text, 18, 2), 0},
                 text);
}

db::DateTime ISODateToDate(std::string_view text) {
  return checked({number_at(text, 1, 4), number_at(text, 6, 2), number_at(text, 9, 2)}, text);
}

db::DateTime ISOTimeToTime(std::string_view text) {
  return checked({1899, 12, 30, number_at(text, 1, 2), number_at(text, 4, 2), number_at(text, 7, 2), 0}, text);
}

}  // namespace varonte::common
