#pragma once
// How the sandbox keeps Oracle DATEs and numbers as SQLite values, and Oracle's default text of
// a number. Dates are stored as 'YYYY-MM-DD HH:MM:SS' text, which compares and sorts correctly.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/value.h"

namespace varonte::sandbox {

std::string date_text(const db::DateTime& dt);  // 'YYYY-MM-DD HH:MM:SS', milliseconds dropped
// Reads 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM:SS'; nullopt for any other text or an impossible day.
std::optional<db::DateTime> parse_date_text(std::string_view text);
bool is_date_text(std::string_view text);

// Oracle's text of a number: no exponent for ordinary magnitudes, no trailing zeros, no leading
// zero before the point (0.5 -> ".5", -0.5 -> "-.5").
std::string number_text(double d);
std::string number_text(std::int64_t i);
// Reads a number written in SQL style (blanks around allowed); nullopt when it is not one.
std::optional<double> parse_number(std::string_view text);

int days_in_month(int year, int month);

}  // namespace varonte::sandbox
