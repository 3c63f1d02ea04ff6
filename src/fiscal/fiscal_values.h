#pragma once
// How the fiscal service reads a document's JSON values and writes its texts: "informed" values,
// lenient and strict number conversions, structural casts, decimal text and upper case.
#include <string>
#include <string_view>

#include "common/row_values.h"
#include "db/regional.h"
#include "db/value.h"
#include "json/value.h"

namespace varonte::fiscal {

using common::today;
using common::trimmed;

// The message of a JSON value that has not the structure a document needs (an array, an object).
inline constexpr const char* kInvalidTypecast = "Invalid class typecast";

// The member's value read as text; "" when the member is absent or null.
std::string text_of(const json::Value& object, std::string_view name);
// Present with a value whose text is not empty.
bool informed(const json::Value& object, std::string_view name);
// The member's JSON text (an empty string reads as two double quotes); "" when absent.
std::string json_text_of(const json::Value& object, std::string_view name);

// The member is an empty JSON string ("").
bool is_empty_json_string(const json::Value& object, std::string_view name);

// Text to number by the regional settings, also with "." as the decimal separator; 0 when the
// text is no number.
double lenient_number(std::string_view text, const db::FormatSettings& format);
double lenient_number(const json::Value& object, std::string_view name, const db::FormatSettings& format);
// Text to number; fails with "'<text>' is not a valid floating point value".
double strict_number(std::string_view text, const db::FormatSettings& format);

// The number as a fixed-point amount keeps it: rounded to four decimals.
double fixed_point(double number);

// The value as an array or an object; anything else fails with kInvalidTypecast.
const json::Value& as_array(const json::Value& value);
const json::Value& as_object(const json::Value& value);

// A number as decimal text without a needless fraction: 1001 -> "1001", 2.5 -> "2,5".
std::string decimal_text(double number, const db::FormatSettings& format);

// The number of characters of UTF-8 text.
std::size_t utf8_length(std::string_view text);
// Upper case of ASCII and accented Latin letters (ã -> Ã, ç -> Ç) in UTF-8 text.
std::string upper_text(std::string_view text);

}  // namespace varonte::fiscal
