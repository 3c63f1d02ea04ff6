#pragma once
// Date and time texts of the JSON row format: "yyyy-mm-dd hh:nn:ss", "yyyy-mm-dd" and "hh:nn:ss".
// Reading is positional (year at characters 1-4, month 6-7, day 9-10, hour 12-13, minute 15-16,
// second 18-19 of a time stamp); the separator characters are not checked, so
// "2024-05-31T08:30:00" reads like "2024-05-31 08:30:00". Milliseconds are never written and
// read as 0. Reading throws db::ConversionError for missing or non-digit parts and impossible
// dates or times.
#include <string>
#include <string_view>

#include "db/value.h"

namespace varonte::common {

std::string DateTimeToISOTimeStamp(const db::DateTime& dt);
std::string DateToISODate(const db::DateTime& dt);
std::string TimeToISOTime(const db::DateTime& dt);

db::DateTime ISOTimeStampToDateTime(std::string_view text);
db::DateTime ISODateToDate(std::string_view text);  // time of day 00:00:00
db::DateTime ISOTimeToTime(std::string_view text);  // on the day 30 Dec 1899, the day of time-only values

}  // namespace varonte::common
