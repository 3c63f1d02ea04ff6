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
// its length; digits beyond Oracle's 40 significant ones are rounded, and a magnitude below
// 10^-130 is 0, as Oracle stores them. Throws std::invalid_argument for a text that is no such
// number, std::out_of_range for a magnitude of 10^126 or more (no NUMBER holds it).
int number_bytes(std::string_view text, std::uint8_t out[kNumberSize]);

struct DateParts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
DateParts date_parts(const std::uint8_t bytes[7]);
void date_bytes(const DateParts& date, std::uint8_t out[7]);

}  // namespace varonte::db::oracle
