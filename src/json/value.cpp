/*
 * Builds and reads JSON values. Each factory sets the kind and the payload field for that kind.
 * Each typed accessor first checks the kind through expect, which throws TypeError naming both
 * kinds, for example "JSON value is string, not number". Numbers are stored only as literal text,
 * so as_double converts that text again on every call.
 */
#include "json/value.h"

#include <charconv>
#include <cmath>

#include "json/number_text.h"

namespace varonte::json {
namespace {

const char* kind_name(Kind kind) {
  switch (kind) {
    case Kind::Null: return "null";
    case Kind::Boolean: return "boolean";
    case Kind::Number: return "number";
    case Kind::String: return "string";
    case Kind::Array: return "array";
    case Kind::Object: return "object";
  }
  return "unknown";
}

void expect(Kind actual, Kind wanted) {
  if (actual != wanted)
    throw TypeError(std::string("JSON value is ") + kind_name(actual) + ", not " + kind_name(wanted));
}

}  // namespace

Value Value::boolean(bool b) {
  Value v;
  v.kind_ = Kind::Boolean;
  v.boolean_ = b;
  return v;
}

// Text outside the JSON number grammar is rejected with ParseError. This keeps every Number's text
// a valid literal that literal_to_double and the writer can use unchanged.
Value Value::number_literal(std::string literal) {
  if (!detail::is_number_literal(literal)) throw ParseError("Not a JSON number: " + literal);
  Value v;
  v.kind_ = Kind::Number;
  v.text_ = std::move(literal);
  return v;
}

// JSON has no NaN or infinity: such values become null.
Value Value::number(double d) {
  if (!std::isfinite(d)) return Value();
  Value v;
  v.kind_ = Kind::Number;
  // The defaulted equality compares texts. So number(1.0) gives "1.0" while
  // number(std::int64_t{1}) gives "1", and the two values are unequal.
  v.text_ = format_number(d);
  return v;
}

Value Value::number(std::int64_t i) {
  // 24 bytes hold the longest int64 text, the 20 characters of its minimum value.
  char buf[24];
  const auto result = std::to_chars(buf, buf + sizeof buf, i);
  Value v;
  v.kind_ = Kind::Number;
  v.text_.assign(buf, result.ptr);
  return v;
}

Value Value::string(std::string s) {
  Value v;
  v.kind_ = Kind::String;
  v.text_ = std::move(s);
  return v;
}

Value Value::array(std::vector<Value> items) {
  Value v;
  v.kind_ = Kind::Array;
  v.items_ = std::move(items);
  return v;
}

Value Value::object(std::vector<Member> members) {
  Value v;
  v.kind_ = Kind::Object;
  v.members_ = std::move(members);
  return v;
}

bool Value::as_boolean() const {
  expect(kind_, Kind::Boolean);
  return boolean_;
}

const std::string& Value::as_string() const {
  expect(kind_, Kind::String);
  return text_;
}

const std::string& Value::number_text() const {
  expect(kind_, Kind::Number);
  return text_;
}

double Value::as_double() const {
  expect(kind_, Kind::Number);
  return detail::literal_to_double(text_);
}

std::string Value::text() const {
  switch (kind_) {
    case Kind::Null: return "null";
    case Kind::Boolean: return boolean_ ? "true" : "false";
    case Kind::Number:
    case Kind::String: return text_;
    case Kind::Array:
    // Arrays and objects are written with the interface's escaping, so an array holding the string
    // a/b gives ["a\/b"].
    case Kind::Object: return write(*this);
  }
  return {};
}

const std::vector<Value>& Value::items() const {
  expect(kind_, Kind::Array);
  return items_;
}

std::vector<Value>& Value::items() {
  expect(kind_, Kind::Array);
  return items_;
}

// The returned reference points into items_, and the next push_back into this array may invalidate
// it.
Value& Value::push_back(Value v) {
  expect(kind_, Kind::Array);
  return items_.emplace_back(std::move(v));
}

const std::vector<Member>& Value::members() const {
  expect(kind_, Kind::Object);
  return members_;
}

std::vector<Member>& Value::members() {
  expect(kind_, Kind::Object);
  return members_;
}

// No kind check is needed here: only object() fills members_, so a non-object has no members and
// gets nullptr.
const Value* Value::find(std::string_view name) const {
  for (const Member& m : members_)
    if (m.first == name) return &m.second;
  return nullptr;
}

Value* Value::find(std::string_view name) {
  return const_cast<Value*>(std::as_const(*this).find(name));
}

Value& Value::add(std::string name, Value v) {
  expect(kind_, Kind::Object);
  return members_.emplace_back(std::move(name), std::move(v)).second;
}

}  // namespace varonte::json
