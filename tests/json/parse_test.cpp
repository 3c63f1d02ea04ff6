/*
 * Checks the JSON parser through parse and write. Each valid case is parsed and written back
 * compactly, some values are read through their accessors, and each invalid text must throw
 * ParseError. The cases fix these rules: whitespace is dropped, number literals are kept exactly
 * as written instead of being converted, and object members keep their order and their duplicates.
 * Escapes are decoded into UTF-8, and nesting is accepted up to 512 levels. The nested helper
 * builds the deep inputs for the last test.
 */
#include <gtest/gtest.h>

#include <string>

#include "json/value.h"

namespace varonte::json {
namespace {

// One input text paired with the compact text that write must give for its parsed value. When the
// input has no whitespace, the two are equal.
struct RoundTrip {
  std::string input;
  std::string written;  // compact text of the parsed value
};

TEST(JsonParse, KeepsStructureOrderAndNumberLiterals) {
  // Literals such as 1.50, -0, 1E+3, 1e400 and a value past 64 bits come back character for
  // character. So a number must be stored as its text, because a double or a 64-bit integer would
  // lose these forms.
  const RoundTrip cases[] = {
      {"null", "null"},
      {" true ", "true"},
      {"false", "false"},
      {"\"\"", "\"\""},
      {"[]", "[]"},
      {"{}", "{}"},
      {"1.50", "1.50"},
      {"1e3", "1e3"},
      {"-0", "-0"},
      {"1E+3", "1E+3"},
      {"-12.5e-10", "-12.5e-10"},
      {"18446744073709551616", "18446744073709551616"},  // beyond 64 bits
      {"123456789012345678901234567890.123", "123456789012345678901234567890.123"},
      {"1e400", "1e400"},
      {"[ 1 , [ ] , { } , \"x\" ]", "[1,[],{},\"x\"]"},
      {"{ \"z\" : 1 , \"a\" : [true, null] , \"m\" : {\"k\": 2.0} }",
       "{\"z\":1,\"a\":[true,null],\"m\":{\"k\":2.0}}"},
      {"\n\t\r [1]\n", "[1]"},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE adds the current input to any failure message, so a failing case can be told
    // apart from the others in the loop.
    SCOPED_TRACE(c.input);
    EXPECT_EQ(write(parse(c.input)), c.written);
  }
}

TEST(JsonParse, NumberTextIsTheLiteral) {
  const Value v = parse("[1.50, 1e3, -0, 100]");
  ASSERT_EQ(v.items().size(), 4u);
  EXPECT_EQ(v.items()[0].number_text(), "1.50");
  // text() of a number gives the same literal as number_text().
  EXPECT_EQ(v.items()[1].text(), "1e3");
  EXPECT_EQ(v.items()[2].number_text(), "-0");
  EXPECT_EQ(v.items()[3].number_text(), "100");
  // as_double converts the kept literal only when asked, so "1.50" reads as 1.5 while its text
  // stays "1.50".
  EXPECT_DOUBLE_EQ(v.items()[0].as_double(), 1.5);
}

TEST(JsonParse, DuplicateMembersAreKeptAndTheFirstWins) {
  // Repeated names stay as separate members in input order. find returns the first match (value 1,
  // not 3) and is case sensitive, and write emits all three members.
  const Value v = parse(R"({"a":1,"b":2,"a":3})");
  ASSERT_EQ(v.members().size(), 3u);
  EXPECT_EQ(v.members()[2].first, "a");
  EXPECT_EQ(v.members()[2].second.text(), "3");
  ASSERT_NE(v.find("a"), nullptr);
  EXPECT_EQ(v.find("a")->text(), "1");
  EXPECT_EQ(v.find("A"), nullptr);
  EXPECT_EQ(write(v), R"({"a":1,"b":2,"a":3})");
}

TEST(JsonParse, DecodesEscapes) {
  struct Case {
    std::string input;
    std::string text;
  };
  const Case cases[] = {
      {R"("Inclu\u00EDdo")", "Inclu\xC3\xAD" "do"},
      {R"("Inclu\u00eddo")", "Inclu\xC3\xAD" "do"},
      {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("a\u0000b")", std::string("a\0b", 3)},
      {"\"Inclu\xC3\xAD" "do\"", "Inclu\xC3\xAD" "do"},  // raw UTF-8 is taken as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(parse(c.input).as_string(), c.text);
  }
}

TEST(JsonParse, LongStringsAndKeysWithEscapesArriveWhole) {
  // Long escaped texts reach the reader in several pieces.
  std::string escaped, expected;
  for (int i = 0; i < 20000; ++i) {
    escaped += (i % 3 == 0) ? "\\u00e9" : (i % 3 == 1) ? "\\n" : "x";
    expected += (i % 3 == 0) ? "\xC3\xA9" : (i % 3 == 1) ? "\n" : "x";
  }
  // The same escaped text is both key and value, followed by a 5000-digit number. All three must
  // arrive whole, not cut at any internal piece boundary.
  const Value v = parse("{\"" + escaped + "\":\"" + escaped + "\",\"n\":" + std::string(5000, '7') + "}");
  ASSERT_EQ(v.members().size(), 2u);
  EXPECT_EQ(v.members()[0].first, expected);
  EXPECT_EQ(v.members()[0].second.as_string(), expected);
  EXPECT_EQ(v.find("n")->number_text(), std::string(5000, '7'));
}

TEST(JsonParse, RefusesInvalidText) {
  // Each case must throw ParseError. They cover empty or blank input, trailing commas, unquoted
  // keys, leading zeros, missing digits, words outside JSON, trailing content, comments, bad
  // escapes, lone surrogates, raw control bytes, malformed UTF-8, and a NUL after a complete
  // value.
  const std::string cases[] = {
      "",
      "   ",
      "{",
      "[1,]",
      R"({"a":1,})",
      R"({"a" 1})",
      R"({a:1})",
      "01",
      "1.",
      ".5",
      "+1",
      "-",
      "1e",
      "'a'",
      "nul",
      "True",
      "NaN",
      "Infinity",
      "1 2",
      "{} x",
      "[1]]",
      "/* comment */ 1",
      "1 // comment",
      "\"unterminated",
      "\"tab\there\"",       // raw control character
      "\"bad \\x escape\"",
      "\"\\u12G4\"",
      "\"\\uD800\"",         // lone leading surrogate
      "\"\\uDC00\"",         // lone trailing surrogate
      "\"\xC3\"",            // truncated UTF-8
      "\"\xE9t\xE9\"",       // Latin-1 bytes
      "\"\xC0\xAF\"",        // overlong encoding
      "\"\xED\xA0\x80\"",    // encoded surrogate
      "\"\xF4\x90\x80\x80\"",  // beyond U+10FFFF
      std::string("[1]\0", 4),
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c);
    EXPECT_THROW(parse(c), ParseError);
  }
}

TEST(JsonParse, ErrorNamesTheOffset) {
  try {
    parse("[1, x]");
    FAIL() << "no error";
  } catch (const ParseError& e) {
    // Offset 4 is the zero-based position of x in "[1, x]", so the message must name where the bad
    // token starts.
    EXPECT_NE(std::string(e.what()).find("offset 4"), std::string::npos) << e.what();
  }
}

// Wraps inner in depth containers: an array at even levels and an object with key k at odd levels.
// The second loop closes them in reverse. For example, depth 3 gives [{"k":[inner]}].
std::string nested(std::size_t depth, std::string_view inner) {
  std::string s;
  for (std::size_t i = 0; i < depth; ++i) s += (i % 2 == 0) ? "[" : "{\"k\":";
  s += inner;
  for (std::size_t i = depth; i-- > 0;) s += (i % 2 == 0) ? "]" : "}";
  return s;
}

TEST(JsonParse, AcceptsNestingUpToTheLimitAndRefusesDeeper) {
  // 512 levels must parse, write back unchanged and compare equal after a second parse.
  const std::string deepest = nested(512, "\"leaf\"");
  {
    const Value v = parse(deepest);  // built, compared, written and destroyed without trouble
    EXPECT_EQ(write(v), deepest);
    EXPECT_EQ(parse(write(v)), v);
  }
  // One level more must fail. A million open brackets must also end in ParseError.
  EXPECT_THROW(parse(nested(513, "1")), ParseError);
  EXPECT_THROW(parse(std::string(1'000'000, '[')), ParseError);
}

}  // namespace
}  // namespace varonte::json
