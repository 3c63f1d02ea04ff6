#pragma once
// Oracle's own formats of NUMBER (up to 21 bytes: an exponent byte and base-100 digits) and
// DATE (7 bytes: century, year, month, day, hour, minute, second), as the client library
// exchanges them for SQLT_NUM and SQLT_DAT. Plain bytes and text only, so that the test stand-in
// of the client library can share them.
#include <cstdint>
#include <string>
#include <string_view>

namespace varonte::db::oracle {

constexpr int kNumberSize = 21;

// Canonical decimal text ("-12.5", "0", "0.001") of a NUMBER in Oracle's format.
std::string number_text(const std::uint8_t* bytes, int length);
// Writes the NUMBER of a decimal text (optional '-', digits, optional '.' and digits) and answers
// its length; digits beyond Oracle's 40 significant ones are rounded. Throws std::invalid_argument.
int number_bytes(std::string_view text, std::uint8_t out[kNumberSize]);

struct DateParts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
DateParts date_parts(const std::uint8_t bytes[7]);
void date_bytes(const DateParts& date, std::uint8_t out[7]);

}  // namespace varonte::db::oracle
