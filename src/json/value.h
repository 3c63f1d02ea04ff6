#pragma once
// JSON document model of the REST interface.
//
// Objects keep their members in order and keep duplicate members (lookup returns the first);
// numbers keep the literal text they were read or written with, because clients rely on
// "the member's value read as text".
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varonte::json {

enum class Kind { Null, Boolean, Number, String, Array, Object };

class Value;
using Member = std::pair<std::string, Value>;

class Value {
 public:
  Value() = default;  // null

  static Value null() { return Value(); }
  static Value boolean(bool b);
  static Value number_literal(std::string literal);  // literal exactly as it stands in JSON text
  static Value number(double d);                    // written with format_number
  static Value number(std::int64_t i);              // written as a decimal integer
  static Value string(std::string s);
  static Value array(std::vector<Value> items = {});
  static Value object(std::vector<Member> members = {});

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::Null; }
  bool is_boolean() const { return kind_ == Kind::Boolean; }
  bool is_number() const { return kind_ == Kind::Number; }
  bool is_string() const { return kind_ == Kind::String; }
  bool is_array() const { return kind_ == Kind::Array; }
  bool is_object() const { return kind_ == Kind::Object; }

  bool as_boolean() const;                // throws TypeError unless Boolean
  const std::string& as_string() const;   // throws TypeError unless String
  const std::string& number_text() const; // throws TypeError unless Number
  double as_double() const;               // Number: its literal converted; throws TypeError otherwise

  // The value "read as text": a string's text, a number's literal, "true"/"false", "null";
  // arrays and objects give their JSON text.
  std::string text() const;

  // Arrays.
  const std::vector<Value>& items() const;  // throws TypeError unless Array
  std::vector<Value>& items();
  Value& push_back(Value v);

  // Objects. find() returns the first member of that exact (case-sensitive) name, or nullptr
  // (also for a value that is not an object).
  const std::vector<Member>& members() const;  // throws TypeError unless Object
  std::vector<Member>& members();
  const Value* find(std::string_view name) const;
  Value* find(std::string_view name);
  Value& add(std::string name, Value v);  // appends, even if the name exists

  friend bool operator==(const Value&, const Value&) = default;

 private:
  Kind kind_ = Kind::Null;
  bool boolean_ = false;
  std::string text_;  // string text or number literal
  std::vector<Value> items_;
  std::vector<Member> members_;
};

struct TypeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses one JSON text (UTF-8); throws ParseError on invalid text or trailing garbage.
Value parse(std::string_view text);

// Writes JSON text with the interface's escaping: \" \\ \/ \b \t \n \f \r, and \uXXXX (upper-case
// hex, UTF-16 code units) for every other character below 32 or above 127.
std::string write(const Value& v);
void write_to(std::string& out, const Value& v);
void write_string_to(std::string& out, std::string_view utf8);

// General number format: up to 17 significant digits, "." separator, ".0" appended when the text
// has neither "." nor an exponent (1523 -> "1523.0", 2.5 -> "2.5").
std::string format_number(double d);

}  // namespace varonte::json
