#pragma once
// Base64 (RFC 4648, standard alphabet) as HTTP basic authentication uses it.
#include <optional>
#include <string>
#include <string_view>

namespace varonte::rest {

std::string base64_encode(std::string_view bytes);
// Decodes padded or unpadded text; line breaks and blanks are skipped. nullopt when the text
// holds any other character outside the alphabet or is cut in a wrong place.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace varonte::rest
