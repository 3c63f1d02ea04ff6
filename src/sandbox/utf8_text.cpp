/*
 * Decodes UTF-8 into code points, maps case only for ASCII and the Latin-1 letters, and encodes
 * back. Upper, lower and pad each decode, work per code point and encode again, so widths are
 * counted in characters.
 */
#include "sandbox/utf8_text.h"

namespace varonte::sandbox {
namespace {

char32_t upper_of(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;  // Latin-1 letters, except the division sign
  return c;
}

char32_t lower_of(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

}  // namespace

std::u32string utf8_decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    // The lead byte gives the number of continuation bytes; a lone continuation byte (0x80–0xBF)
    // gets 0 and is then taken as invalid.
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    // Keeps the lead byte's payload bits: for "é" (C3 A9) the mask 0x1F leaves 0x03, and (0x03 <<
    // 6) | 0x29 gives 0xE9.
    char32_t c = extra == 0 ? byte : byte & (0x3F >> extra);
    bool valid = byte < 0x80 || (byte >= 0xC0 && i + extra < text.size());
    for (int k = 1; valid && k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // A bad sequence yields only its first byte as a Latin-1 character and moves on one byte, so
    // the bytes after it are read afresh.
    if (!valid) {
      out += static_cast<char32_t>(byte);
      ++i;
      continue;
    }
    out += c;
    i += 1 + extra;
  }
  return out;
}

std::string utf8_encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string utf8_upper(std::string_view text) {
  std::u32string s = utf8_decode(text);
  for (auto& c : s) c = upper_of(c);
  return utf8_encode(s);
}

std::string utf8_lower(std::string_view text) {
  std::u32string s = utf8_decode(text);
  for (auto& c : s) c = lower_of(c);
  return utf8_encode(s);
}

std::string utf8_pad(std::string_view text, std::size_t width, std::string_view filler, bool left) {
  std::u32string s = utf8_decode(text), fill = utf8_decode(filler);
  // With an empty filler nothing can pad, so a short text comes back unchanged; a longer one is
  // cut to width.
  if (s.size() >= width || fill.empty()) return utf8_encode(s.substr(0, width));
  std::u32string padding;
  while (padding.size() < width - s.size()) padding += fill;
  padding.resize(width - s.size());
  return utf8_encode(left ? padding + s : s + padding);
}

}  // namespace varonte::sandbox
