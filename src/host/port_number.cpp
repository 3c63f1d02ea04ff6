/*
 * Parses the port text the operator typed and formats the message for a failed bind. parse_port
 * checks the text's shape first, then converts it to a 32-bit integer, then checks the range. Text
 * that is not an integer and an integer out of range each get their own message.
 */
#include "host/port_number.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <fmt/format.h>

namespace varonte::host {

std::uint16_t parse_port(const std::string& text) {
  // The whole text must be an optional sign and decimal digits within a 32-bit integer.
  const char* begin = text.data();
  const char* end = begin + text.size();
  // The sign is skipped only for the digit check.
  const char* digits = begin != end && (*begin == '+' || *begin == '-') ? begin + 1 : begin;
  // Empty text and a lone sign leave nothing to check, so they count as not digits.
  bool all_digits = digits != end && std::all_of(digits, end, [](char c) {
                      return std::isdigit(static_cast<unsigned char>(c));
                    });
  std::int32_t number = 0;
  if (all_digits) {
    // std::from_chars accepts a leading '-' but not '+', so '+' is dropped: "+80" gives 80.
    if (*begin == '+') ++begin;
    // A value beyond 32 bits, such as "99999999999", fails here and is reported as not an integer.
    all_digits = std::from_chars(begin, end, number).ec == std::errc();
  }
  if (!all_digits) throw PortError(fmt::format("'{}' is not a valid integer value", text));
  // "-1" and "65536" reach this range check; "-0" passes as 0.
  if (number < 0 || number > 65535)
    throw PortError(fmt::format("{} is not a valid port number (0 to 65535)", number));
  return static_cast<std::uint16_t>(number);
}

std::string bind_error_message(std::uint16_t port, const std::system_error& error) {
  // The text comes from the error code, not from what(), so it has no wrapper text.
  return fmt::format("Cannot listen on port {}: {}", port, error.code().message());
}

}  // namespace varonte::host
