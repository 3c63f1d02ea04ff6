#pragma once
// Small text helpers of the web module: case-insensitive comparison, URL decoding and splitting.
#include <string>
#include <string_view>
#include <vector>

namespace varonte::rest {

bool iequals(std::string_view a, std::string_view b);
bool istarts_with(std::string_view text, std::string_view prefix);
std::string to_lower(std::string_view text);

// Decodes %XX escapes (and nothing else; '+' stays '+'). A '%' not followed by two hex digits is
// kept as written.
std::string percent_decode(std::string_view text);

// "a/b//c" -> {"a", "b", "", "c"}.
std::vector<std::string_view> split(std::string_view text, char separator);

// Value of the first query parameter with one of the given names (compared without regard to
// case), percent-decoded with '+' read as a blank; empty when absent.
std::string query_parameter(std::string_view query, std::initializer_list<std::string_view> names);

}  // namespace varonte::rest
