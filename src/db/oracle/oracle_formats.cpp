/*
 * Converts between decimal text and Oracle's NUMBER bytes, and between DateParts and DATE bytes,
 * without calling the client library. A NUMBER is a sign-and-exponent byte followed by base-100
 * digits. Positive numbers store each digit plus 1. Negative numbers complement the exponent byte,
 * store 101 minus each digit and end with 102 when room is left.
 */
#include "db/oracle/oracle_formats.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace varonte::db::oracle {

std::string number_text(const std::uint8_t* bytes, int length) {
  if (length <= 0) throw std::invalid_argument("empty Oracle NUMBER");
  // The top bit of the exponent byte is set for positive numbers and clear for negative ones.
  const bool positive = (bytes[0] & 0x80) != 0;
  if (length == 1 && bytes[0] == 0x80) return "0";
  // A positive 12.5 is {0xC1, 13, 51}: 0xC1 & 0x7F is 65, so the exponent is 0, and the digits are
  // 12 and 50. The same number negated is {0x3E, 89, 51, 102}: ~0x3E & 0x7F is also 65.
  const int exponent = (positive ? (bytes[0] & 0x7F) : (~bytes[0] & 0x7F)) - 65;
  std::vector<int> pairs;  // base-100 digits, the first one of power 100^exponent
  for (int i = 1; i < length; ++i) {
    if (!positive && bytes[i] == 102) break;  // terminator of a negative number
    pairs.push_back(positive ? bytes[i] - 1 : 101 - bytes[i]);
  }
  // Decimal digits from power 100^max(exponent, 0) down to the last digit pair.
  std::string integer, fraction;
  // lowest is the lowest power to print, and never above 0, so the units pair is always written.
  // For 0.001, stored as exponent -2 with the single digit 10, powers 0, -1 and -2 give "00", "00"
  // and "10". Trimming turns that into "0" and "001".
  const int lowest = std::min(0, exponent - static_cast<int>(pairs.size()) + 1);
  for (int power = std::max(exponent, 0); power >= lowest; --power) {
    const int index = exponent - power;
    // Powers beyond the stored digits, such as the trailing zero pair of 1200 (exponent 1, digit
    // 12), print as 00.
    const int pair = index >= 0 && index < static_cast<int>(pairs.size()) ? pairs[index] : 0;
    std::string& part = power >= 0 ? integer : fraction;
    part += static_cast<char>('0' + pair / 10);
    part += static_cast<char>('0' + pair % 10);
  }
  // Leading zeros of the integer part are stripped; a part that was all zeros becomes "0".
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
  if (integer.empty()) integer = "0";
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string text = positive ? "" : "-";
  text += integer;
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

int number_bytes(std::string_view text, std::uint8_t out[kNumberSize]) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  std::string integer(text.substr(0, point));
  std::string fraction(point == std::string_view::npos ? std::string_view{} : text.substr(point + 1));
  if (integer.empty() && fraction.empty()) throw std::invalid_argument("not a number: " + std::string(text));
  for (char c : integer + fraction)
    if (c < '0' || c > '9') throw std::invalid_argument("not a number: " + std::string(text));
  // Zeros are padded on the outside of the point so that digits pair up: "123.4" becomes "0123"
  // and "40", giving the pairs 01, 23 and 40 with exponent 1.
  if (integer.size() % 2) integer.insert(0, "0");
  if (fraction.size() % 2) fraction += "0";
  std::vector<int> pairs;
  for (std::size_t i = 0; i < integer.size(); i += 2) pairs.push_back((integer[i] - '0') * 10 + integer[i + 1] - '0');
  for (std::size_t i = 0; i < fraction.size(); i += 2) pairs.push_back((fraction[i] - '0') * 10 + fraction[i + 1] - '0');
  int exponent = static_cast<int>(integer.size() / 2) - 1;
  std::size_t first = 0;
  while (first < pairs.size() && pairs[first] == 0) ++first, --exponent;
  pairs.erase(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(first));
  // Keeps 20 pairs, 40 digits, and rounds on the 21st. A carry through all twenty 99 pairs becomes
  // a leading 1 and an exponent one higher.
  if (pairs.size() > 20) {  // round half away from zero at the 20th base-100 digit
    const bool up = pairs[20] >= 50;
    pairs.resize(20);
    for (int i = 19; up && i >= 0; --i) {
      if (++pairs[i] < 100) break;
      pairs[i] = 0;
      if (i == 0) {
        pairs.insert(pairs.begin(), 1);
        pairs.pop_back();
        ++exponent;
      }
    }
  }
  while (!pairs.empty() && pairs.back() == 0) pairs.pop_back();
  // For exponents -65 to 62, the positive exponent byte (exponent + 0xC1) stays between 128 and
  // 255, so its top bit can carry the sign.
  if (!pairs.empty() && exponent > 62) throw std::out_of_range("number out of Oracle's range: " + std::string(text));
  if (pairs.empty() || exponent < -65) {  // zero, or too small for a NUMBER: stored as zero
    out[0] = 0x80;
    return 1;
  }
  int length = 0;
  if (negative) {
    out[length++] = static_cast<std::uint8_t>(~(exponent + 0xC1) & 0xFF);
    for (int pair : pairs) out[length++] = static_cast<std::uint8_t>(101 - pair);
    // A negative number with 20 digit pairs already fills all 21 bytes and is stored without the
    // 102 terminator; number_text stops at the length instead.
    if (length < kNumberSize) out[length++] = 102;
  } else {
    out[length++] = static_cast<std::uint8_t>(exponent + 0xC1);
    for (int pair : pairs) out[length++] = static_cast<std::uint8_t>(pair + 1);
  }
  return length;
}

// The first two bytes are the century and the year within it, each plus 100; the time bytes are
// each plus 1. The year 1234 is stored as 112 and 134.
DateParts date_parts(const std::uint8_t bytes[7]) {
  DateParts d;
  d.year = (bytes[0] - 100) * 100 + (bytes[1] - 100);
  d.month = bytes[2];
  d.day = bytes[3];
  d.hour = bytes[4] - 1;
  d.minute = bytes[5] - 1;
  d.second = bytes[6] - 1;
  return d;
}

void date_bytes(const DateParts& d, std::uint8_t out[7]) {
  out[0] = static_cast<std::uint8_t>(d.year / 100 + 100);
  out[1] = static_cast<std::uint8_t>(d.year % 100 + 100);
  out[2] = static_cast<std::uint8_t>(d.month);
  out[3] = static_cast<std::uint8_t>(d.day);
  out[4] = static_cast<std::uint8_t>(d.hour + 1);
  out[5] = static_cast<std::uint8_t>(d.minute + 1);
  out[6] = static_cast<std::uint8_t>(d.second + 1);
}

}  // namespace varonte::db::oracle
