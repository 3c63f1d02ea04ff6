/*
 * Tests Value directly. The cases cover how text() reads each kind, TypeError from accessors of
 * the wrong kind, in-place edits through the references that add and push_back return, and
 * equality by kind, literal text and member order.
 */
#include <gtest/gtest.h>

#include <string>

#include "json/value.h"

namespace varonte::json {
namespace {

TEST(JsonValue, TextIsTheValueReadAsText) {
  struct Case {
    Value value;
    std::string text;
  };
  const Case cases[] = {
      {Value(), "null"},
      {Value::boolean(true), "true"},
      {Value::boolean(false), "false"},
      {Value::string("NF \"10\""), "NF \"10\""},  // the text itself, not its JSON form
      {Value::number_literal("10.50"), "10.50"},
      {Value::number(2.5), "2.5"},
      {Value::array({Value::string("\xC3\xAD"), Value()}), R"(["\u00ED",null])"},
      {Value::object({{"a", Value::number(std::int64_t{1})}}), R"({"a":1})"},
  };
  // text() of a string is its raw content without quotes or escapes, and of a number its literal.
  // Arrays and objects give their compact JSON, with non-ASCII characters escaped.
  for (const auto& c : cases) EXPECT_EQ(c.value.text(), c.text);
}

TEST(JsonValue, AccessorsOfTheWrongKindThrowTypeError) {
  const Value number = Value::number_literal("1");
  const Value text = Value::string("1");
  Value array = Value::array();
  Value object = Value::object();
  EXPECT_THROW(number.as_string(), TypeError);
  EXPECT_THROW(text.number_text(), TypeError);
  EXPECT_THROW(text.as_double(), TypeError);
  EXPECT_THROW(Value().as_boolean(), TypeError);
  EXPECT_THROW(object.items(), TypeError);
  EXPECT_THROW(array.members(), TypeError);
  EXPECT_THROW(Value().push_back(Value()), TypeError);
  EXPECT_THROW(array.add("a", Value()), TypeError);
  // find on a value that is not an object returns nullptr instead of throwing, unlike the other
  // accessors above.
  EXPECT_EQ(array.find("a"), nullptr);
  EXPECT_EQ(text.find("a"), nullptr);
}

TEST(JsonValue, BuildsAndEditsInPlace) {
  Value v = Value::object();
  v.add("status", Value::string("OK"));
  // add returns a reference to the stored member, so list edits the array that lives inside v.
  Value& list = v.add("itens", Value::array());
  list.push_back(Value::number(std::int64_t{1}));
  // push_back also returns the stored element, so assigning through it replaces the "a" just
  // appended with "b".
  list.push_back(Value::string("a")) = Value::string("b");  // the stored element
  v.add("status", Value::string("ERRO"));
  *v.find("status") = Value::boolean(true);  // the first member of the name
  // The first "status" became true and the later "ERRO" member stays, in insertion order.
  EXPECT_EQ(write(v), R"({"status":true,"itens":[1,"b"],"status":"ERRO"})");
}

TEST(JsonValue, EqualityComparesKindsLiteralsAndOrder) {
  EXPECT_EQ(parse(R"({"a":[1,"x"]})"), parse(R"( { "a" : [ 1 , "x" ] } )"));
  // Equality compares literal text, so 1.0 and 1 differ. It also compares kinds and member order,
  // as the next lines show.
  EXPECT_NE(Value::number_literal("1.0"), Value::number_literal("1"));
  EXPECT_NE(Value::string("1"), Value::number_literal("1"));
  EXPECT_NE(parse(R"({"a":1,"b":2})"), parse(R"({"b":2,"a":1})"));
  EXPECT_NE(Value(), Value::boolean(false));
}

}  // namespace
}  // namespace varonte::json
