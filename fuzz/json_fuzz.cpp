// Reader and writer agree on any input: what parses is written as JSON that parses back to the
// same value; any bytes, written as a JSON string, read back (as themselves when valid UTF-8);
// any finite double survives its number format.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "json/value.h"

namespace json = varonte::json;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void document_round_trip(std::string_view text) {
  json::Value value;
  try {
    value = json::parse(text);
  } catch (const json::ParseError&) {
    return;
  }
  const std::string written = json::write(value);
  const json::Value again = json::parse(written);
  check(again == value);
  check(json::write(again) == written);
}

// True when the bytes are valid UTF-8, as the reader judges raw text in a JSON string.
bool valid_utf8(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string quoted = "\"";
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      quoted += "\\u00";
      quoted += kHex[c >> 4];
      quoted += kHex[c & 0xF];
    } else {
      quoted += static_cast<char>(c);
    }
  }
  quoted += '"';
  try {
    json::parse(quoted);
    return true;
  } catch (const json::ParseError&) {
    return false;
  }
}

void string_round_trip(std::string_view bytes) {
  const std::string written = json::write(json::Value::string(std::string(bytes)));
  for (unsigned char c : written) check(c >= 32 && c < 128);
  const json::Value again = json::parse(written);  // throws, and so fails, on invalid output
  check(again.as_string() == bytes || !valid_utf8(bytes));
}

void number_round_trip(std::string_view bytes) {
  if (bytes.size() < sizeof(double)) return;
  double d;
  std::memcpy(&d, bytes.data(), sizeof d);
  const json::Value number = json::Value::number(d);
  if (number.is_null()) return;  // NaN or infinity
  check(json::parse(number.text()) == number);
  check(number.as_double() == d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  document_round_trip(bytes);
  string_round_trip(bytes);
  number_round_trip(bytes);
  return 0;
}
