/*
 * Byte-wise text helpers for request handling: case folding through std::tolower,
 * percent-decoding, splitting, and a query-string lookup built on those three.
 */
#include "rest/text_util.h"

#include <algorithm>
#include <cctype>

namespace varonte::rest {
namespace {

// The cast to unsigned char keeps tolower defined for bytes above 127.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool istarts_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && iequals(text.substr(0, prefix.size()), prefix);
}

std::string to_lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Two characters must follow the '%': "%41" (size 3) gives 'A' because 2 < 3, while a trailing
    // "%4" is copied as written.
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = hex_digit(text[i + 1]);
      int low = hex_digit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        // The decoded byte can be any value, including NUL and '/', so callers check what decoding
        // produced.
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      // The text after the last separator is always added: "a/" gives {"a", ""} and empty text
      // gives {""}.
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string query_parameter(std::string_view query, std::initializer_list<std::string_view> names) {
  for (std::string_view item : split(query, '&')) {
    std::size_t equals = item.find('=');
    // Only the name is decoded here, and in the name '+' is not read as a blank.
    std::string name = percent_decode(item.substr(0, equals));
    for (std::string_view wanted : names) {
      if (!iequals(name, wanted)) continue;
      // A matching name without '=' ends the search with empty text, so later items of the same
      // name are not looked at.
      if (equals == std::string_view::npos) return {};
      std::string value(item.substr(equals + 1));
      // '+' is replaced before decoding, so "a+b%2Bc" gives "a b+c".
      std::replace(value.begin(), value.end(), '+', ' ');
      return percent_decode(value);
    }
  }
  return {};
}

}  // namespace varonte::rest
