#pragma once
// Names of tables, columns, fields and parameters are compared without regard to (ASCII) case.
#include <algorithm>
#include <string>
#include <string_view>

namespace varonte::db {

inline char upper_char(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper_char(x) == upper_char(y); });
}

inline std::string upper_name(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper_char(c);
  return out;
}

}  // namespace varonte::db
