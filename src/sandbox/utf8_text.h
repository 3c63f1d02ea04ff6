#pragma once
// Character-wise text operations on UTF-8, as Oracle counts characters (not bytes), with the
// upper/lower case of the Latin letters Portuguese texts use (ç, ã, é...).
#include <cstddef>
#include <string>
#include <string_view>

namespace varonte::sandbox {

std::u32string utf8_decode(std::string_view text);  // invalid bytes are taken as Latin-1
std::string utf8_encode(std::u32string_view text);
std::string utf8_upper(std::string_view text);
std::string utf8_lower(std::string_view text);
// LPAD/RPAD: the text cut or padded with repetitions of filler to exactly width characters.
std::string utf8_pad(std::string_view text, std::size_t width, std::string_view filler, bool left);

}  // namespace varonte::sandbox
