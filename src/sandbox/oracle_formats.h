#pragma once
// Oracle format models of TO_CHAR and TO_DATE: dates ('dd/mm/yyyy hh24:mi:ss', 'yyyy-mm-dd',
// 'MON', 'FM'...) and numbers ('FM00', '999G990D00', 'S', 'MI'...).
#include <stdexcept>
#include <string>
#include <string_view>

#include "db/value.h"

namespace varonte::sandbox {

// A text that does not match its format model; what() is the Oracle error text.
struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string format_date(const db::DateTime& dt, std::string_view model);
// Reads a date by its model; elements missing from the model default as in Oracle (the first
// day of the current month, midnight).
db::DateTime parse_date(std::string_view text, std::string_view model);
// decimal and group are the characters D and G stand for.
std::string format_number(double value, std::string_view model, char decimal = '.', char group = ',');

}  // namespace varonte::sandbox
