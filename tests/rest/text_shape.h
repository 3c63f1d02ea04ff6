#pragma once
// Shape checks for texts whose exact value the tests cannot know (times, random identifiers).
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace varonte::rest::testing {

// True when text has the shape of pattern: each '9' stands for one decimal digit, any other
// character for itself ("99/99/9999" matches "31/05/2024").
inline bool has_shape(std::string_view text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool digit = std::isdigit(static_cast<unsigned char>(text[i]));
    if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
  }
  return true;
}

// The numbers of a "%d.%d.%d" session identifier, each written without leading zeros; empty
// when the text has another form.
inline std::vector<long> session_id_numbers(std::string_view id) {
  std::vector<long> numbers;
  std::size_t start = 0;
  while (start <= id.size()) {
    std::size_t end = id.find('.', start);
    if (end == std::string_view::npos) end = id.size();
    std::string_view part = id.substr(start, end - start);
    bool plain = !part.empty() && part.size() <= 7 && (part == "0" || part[0] != '0');
    for (char c : part) plain = plain && std::isdigit(static_cast<unsigned char>(c));
    if (!plain) return {};
    numbers.push_back(std::stol(std::string(part)));
    start = end + 1;
  }
  if (numbers.size() != 3) return {};
  return numbers;
}

}  // namespace varonte::rest::testing
