/*
 * Reads members of a document's JSON objects as text or numbers, and turns numbers and text back
 * into the texts that rows keep. text_of is the base of informed and lenient_number. json_text_of
 * keeps a string's quotes, so an empty string can be told apart from an absent member. Both number
 * readers try the regional format first and then the same format with '.' as the decimal
 * separator; they differ only when both tries fail.
 */
#include "fiscal_values.h"

#include <cmath>

#include "common/request_body.h"

namespace varonte::fiscal {

std::string text_of(const json::Value& object, std::string_view name) {
  const json::Value* value = object.find(name);
  return value && !value->is_null() ? value->text() : std::string();
}

bool informed(const json::Value& object, std::string_view name) { return !text_of(object, name).empty(); }

std::string json_text_of(const json::Value& object, std::string_view name) {
  const json::Value* value = object.find(name);
  if (!value) return "";
  // Quoting strings makes an empty string yield two quote characters, while an absent member
  // yields an empty result.
  return value->is_string() ? "\"" + value->as_string() + "\"" : value->text();
}

bool is_empty_json_string(const json::Value& object, std::string_view name) {
  return json_text_of(object, name) == "\"\"";
}

double lenient_number(std::string_view text, const db::FormatSettings& format) {
  if (auto number = db::try_parse_float(text, format)) return *number;
  db::FormatSettings neutral = format;
  neutral.decimal_separator = '.';
  // With ',' as the separator, "2.5" fails the first try and reads 2.5 here; "abc" fails both
  // tries and gives 0.
  return db::try_parse_float(text, neutral).value_or(0);
}

double lenient_number(const json::Value& object, std::string_view name, const db::FormatSettings& format) {
  return lenient_number(text_of(object, name), format);
}

double strict_number(std::string_view text, const db::FormatSettings& format) {
  if (auto number = db::try_parse_float(text, format)) return *number;
  db::FormatSettings neutral = format;
  neutral.decimal_separator = '.';
  if (auto number = db::try_parse_float(text, neutral)) return *number;
  return db::parse_float(text, format);  // throws with the conversion message
}

// 1.23456 becomes 12345.6, rounds to 12346 and ends as 1.2346.
double fixed_point(double number) { return std::round(number * 10000) / 10000; }

const json::Value& as_array(const json::Value& value) {
  if (!value.is_array()) throw common::ValidationError(kInvalidTypecast);
  return value;
}

const json::Value& as_object(const json::Value& value) {
  if (!value.is_object()) throw common::ValidationError(kInvalidTypecast);
  return value;
}

std::string decimal_text(double number, const db::FormatSettings& format) { return db::format_float(number, format); }

std::size_t utf8_length(std::string_view text) {
  std::size_t count = 0;
  // Only bytes that are not continuation bytes (10xxxxxx) are counted, so "ção", five bytes,
  // counts as three.
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

std::string upper_text(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    } else if (c == 0xC3 && i + 1 < out.size()) {
      // U+00E0..U+00FE are the lower-case forms of U+00C0..U+00DE, but for the division sign.
      unsigned char next = static_cast<unsigned char>(out[i + 1]);
      // ã is C3 A3 and becomes C3 83, which is Ã; C3 B7 is left as it is.
      if (next >= 0xA0 && next <= 0xBE && next != 0xB7) out[i + 1] = static_cast<char>(next - 0x20);
      // Skips the second byte so it is never read as a lead byte; letters with other lead bytes
      // stay unchanged.
      ++i;
    }
  }
  return out;
}

}  // namespace varonte::fiscal

