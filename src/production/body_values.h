#pragma once
// How the production operations read what they receive: body members by exact, case-sensitive
// name (the first of a name), each value taken as text and converted by this module's fixed
// conversion settings (dates "yyyy-MM-dd" optionally followed by " hh:mm" or " hh:mm:ss", decimal
// point "."); a missing member or a failed conversion ends the call with the member's message.
// Also the texts the operations write into messages and log identifiers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/deployment_settings.h"
#include "common/row_values.h"
#include "db/value.h"
#include "json/value.h"

namespace varonte::production {

class BodyReader {
 public:
  explicit BodyReader(const json::Value* body) : body_(body && body->is_object() ? body : nullptr) {}

  // The member's value as text, or nothing when it is absent.
  std::optional<std::string> find(std::string_view key) const;

  std::string text(std::string_view key, const std::string& message) const;
  std::int32_t integer(std::string_view key, const std::string& message) const;
  double decimal(std::string_view key, const std::string& message) const;
  db::DateTime date_time(std::string_view key, const std::string& message) const;

 private:
  const json::Value* body_;
};

// Conversions of received texts by the module's settings; nothing when the text does not convert.
std::optional<std::int32_t> to_integer(std::string_view text);
std::optional<double> to_decimal(std::string_view text);
std::optional<db::DateTime> to_date_time(std::string_view text);

// The date part alone (midnight).
db::DateTime date_part(const db::DateTime& value);
// The server's short date.
std::string short_date(const db::DateTime& value, const common::RegionalSettings& regional);
// A number with at least four digits ("0000").
std::string four_digits(std::int64_t number);
// A number with thousands separators and two decimals in the server's regional format.
std::string grouped_two_decimals(double number, const common::RegionalSettings& regional);
// A whole number as decimal text (keys and counts in messages).
std::string whole(double number);
using common::trimmed;

}  // namespace varonte::production
