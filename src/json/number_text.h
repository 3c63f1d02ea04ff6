#pragma once
// Number texts of the JSON model: the literal grammar, literal-to-double conversion and the
// general number format.
#include <string>
#include <string_view>

namespace varonte::json::detail {

// True when text is one JSON number literal: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool is_number_literal(std::string_view text);

// Converts a valid literal; literals beyond the double range give +-infinity or +-0.
double literal_to_double(std::string_view literal);

}  // namespace varonte::json::detail
