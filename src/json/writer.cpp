// Writer: compact JSON with the interface's escaping. Every character below 32 or above 127 is
// written as \u with upper-case hex UTF-16 code units, except the short escapes \b \t \n \f \r;
// the quote, backslash and slash are written \" \\ \/. Bytes that are not valid UTF-8 (texts may
// come from the database in another encoding) are written one by one as \u00XX. Documents that
// are no method answer are written the same way with the slash as it is.
#include <array>
#include <cstdint>

#include "json/standard_writer.h"
#include "json/value.h"

namespace varonte::json {
namespace {

// Short escape letter of an ASCII byte, 0 when the byte is written as it is, 'u' for \uXXXX.
using EscapeTable = std::array<char, 128>;
constexpr EscapeTable kEscapes = [] {
  std::array<char, 128> table{};
  for (int c = 0; c < 32; ++c) table[c] = 'u';
  table['\b'] = 'b';
  table['\t'] = 't';
  table['\n'] = 'n';
  table['\f'] = 'f';
  table['\r'] = 'r';
  table['"'] = '"';
  table['\\'] = '\\';
  table['/'] = '/';
  return table;
}();
constexpr EscapeTable kPlainSlashEscapes = [] {
  EscapeTable table = kEscapes;
  table['/'] = 0;
  return table;
}();

void append_unit(std::string& out, std::uint32_t unit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const char text[6] = {'\\', 'u', kHex[(unit >> 12) & 0xF], kHex[(unit >> 8) & 0xF],
                        kHex[(unit >> 4) & 0xF], kHex[unit & 0xF]};
  out.append(text, sizeof text);
}

void append_code_point(std::string& out, std::uint32_t cp) {
  if (cp < 0x10000) {
    append_unit(out, cp);
  } else {
    cp -= 0x10000;
    append_unit(out, 0xD800 + (cp >> 10));
    append_unit(out, 0xDC00 + (cp & 0x3FF));
  }
}

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes the well-formed UTF-8 sequence starting at s[i] (lead byte >= 0x80). Returns its length,
// or 0 when the bytes there are not well-formed (overlong, surrogate, beyond U+10FFFF, truncated).
std::size_t decode(std::string_view s, std::size_t i, std::uint32_t& cp) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char lead = at(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > s.size() || at(1) < low || at(1) > high) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if (!continuation(at(k))) return 0;
    cp = (cp << 6) | (at(k) & 0x3F);
  }
  return length;
}

void write_string_to(std::string& out, std::string_view utf8, const EscapeTable& escapes) {
  out.push_back('"');
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t run = i;  // bytes written as they are go out in one append
    while (run < utf8.size()) {
      const auto b = static_cast<unsigned char>(utf8[run]);
      if (b >= 0x80 || escapes[b] != 0) break;
      ++run;
    }
    out.append(utf8.data() + i, run - i);
    i = run;
    if (i == utf8.size()) break;

    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      const char escape = escapes[b];
      if (escape == 'u') {
        append_unit(out, b);
      } else {
        out.push_back('\\');
        out.push_back(escape);
      }
      ++i;
      continue;
    }
    std::uint32_t cp = 0;
    const std::size_t length = decode(utf8, i, cp);
    if (length == 0) {
      append_unit(out, b);  // the byte's Latin-1 reading
      ++i;
    } else {
      append_code_point(out, cp);
      i += length;
    }
  }
  out.push_back('"');
}

void write_to(std::string& out, const Value& v, const EscapeTable& escapes) {
  switch (v.kind()) {
    case Kind::Null: out.append("null"); break;
    case Kind::Boolean: out.append(v.as_boolean() ? "true" : "false"); break;
    case Kind::Number: out.append(v.number_text()); break;
    case Kind::String: write_string_to(out, v.as_string(), escapes); break;
    case Kind::Array: {
      out.push_back('[');
      bool first = true;
      for (const Value& item : v.items()) {
        if (!first) out.push_back(',');
        first = false;
        write_to(out, item, escapes);
      }
      out.push_back(']');
      break;
    }
    case Kind::Object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [name, value] : v.members()) {
        if (!first) out.push_back(',');
        first = false;
        write_string_to(out, name, escapes);
        out.push_back(':');
        write_to(out, value, escapes);
      }
      out.push_back('}');
      break;
    }
  }
}

}  // namespace

void write_string_to(std::string& out, std::string_view utf8) { write_string_to(out, utf8, kEscapes); }

void write_to(std::string& out, const Value& v) { write_to(out, v, kEscapes); }

std::string write(const Value& v) {
  std::string out;
  write_to(out, v, kEscapes);
  return out;
}

std::string write_with_plain_slashes(const Value& v) {
  std::string out;
  write_to(out, v, kPlainSlashEscapes);
  return out;
}

}  // namespace varonte::json
