/*
 * Converts bytes to standard-alphabet Base64 text and back. Encoding packs each three bytes into
 * 24 bits and emits four alphabet characters, padding a final one or two bytes with '='. Decoding
 * shifts each character's six bits into a buffer and emits a byte whenever eight bits are ready,
 * then checks the counts of symbols and padding.
 */
#include "rest/base64.h"

#include "common/secret_text.h"

namespace varonte::rest {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // The test i + 2 < size leaves the last one or two bytes to the tail below: 5 bytes give one
  // full group, then i = 3 with two bytes left, so the second branch pads with one '='.
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += {kAlphabet[n >> 18], kAlphabet[n >> 12 & 63], kAlphabet[n >> 6 & 63], kAlphabet[n & 63]};
  }
  if (i + 1 == bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    out += {kAlphabet[n >> 18], kAlphabet[n >> 12 & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += {kAlphabet[n >> 18], kAlphabet[n >> 12 & 63], kAlphabet[n >> 6 & 63], '='};
  }
  return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
  std::string out;
  // What is decoded may be credentials: whatever stays behind in `out` is wiped on every way out.
  WipedAtExit wiped(out);
  out.reserve(text.size() / 4 * 3);
  unsigned buffer = 0;
  int bits = 0;
  int symbols = 0;  // alphabet characters read
  int padding = 0;
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    int value = sextet(c);
    // A symbol after any '=' is refused, so padding may only end the text.
    if (value < 0 || padding > 0) return std::nullopt;
    ++symbols;
    // Masking to 24 bits keeps the shifted buffer from growing without bound; only its newest bits
    // are read.
    buffer = (buffer << 6 | static_cast<unsigned>(value)) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>(buffer >> bits & 0xFF));
    }
  }
  // One leftover symbol holds six bits, less than a byte, so it is refused. With padding, symbols
  // plus '=' must fill whole groups of four: "QQ=" (2 + 1) fails, "QQ==" decodes to "A".
  if (symbols % 4 == 1 || padding > 2 || (padding > 0 && (symbols + padding) % 4 != 0)) return std::nullopt;
  return std::optional<std::string>(std::move(out));
}

}  // namespace varonte::rest
