#include <gtest/gtest.h>

#include <string>

#include "json/value.h"

namespace varonte::json {
namespace {

struct Escape {
  std::string text;
  std::string written;
};

TEST(JsonWrite, EscapesStringsByTheInterfaceRules) {
  const Escape cases[] = {
      {"Registro Incluido", R"("Registro Incluido")"},
      {"Registro Inclu\xC3\xAD" "do", R"("Registro Inclu\u00EDdo")"},
      {"\"\\/", R"("\"\\\/")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\0\x01\x1F", 3), R"("\u0000\u0001\u001F")"},
      {"\x0B", R"("\u000B")"},
      {"~\x7F", "\"~\x7F\""},                          // 127 is not escaped
      {"\xC2\x80", R"("\u0080")"},                     // first code point above 127
      {"\xE2\x82\xAC", R"("\u20AC")"},                 // euro sign
      {"\xEF\xBF\xBF", R"("\uFFFF")"},
      {"\xF0\x9F\x98\x80", R"("\uD83D\uDE00")"},       // surrogate pair
      {"\xF0\x90\x80\x80", R"("\uD800\uDC00")"},       // U+10000
      {"\xF4\x8F\xBF\xBF", R"("\uDBFF\uDFFF")"},       // U+10FFFF
      {"S\xC3\xA3o Jo\xC3\xA3o / SP", R"("S\u00E3o Jo\u00E3o \/ SP")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(write(Value::string(c.text)), c.written);
  }
}

TEST(JsonWrite, InvalidUtf8BytesAreWrittenByTheirLatin1Reading) {
  const Escape cases[] = {
      {"Jos\xE9", R"("Jos\u00E9")"},                         // Latin-1 text
      {"a\xC3", R"("a\u00C3")"},                             // truncated at the end
      {"\xE2\x82" "a", R"("\u00E2\u0082a")"},                // truncated before ASCII
      {"\x80\xBF", R"("\u0080\u00BF")"},                     // stray continuation bytes
      {"\xC0\xAF", R"("\u00C0\u00AF")"},                     // overlong
      {"\xE0\x80\xAF", R"("\u00E0\u0080\u00AF")"},           // overlong, three bytes
      {"\xED\xA0\x80", R"("\u00ED\u00A0\u0080")"},           // encoded surrogate
      {"\xF4\x90\x80\x80", R"("\u00F4\u0090\u0080\u0080")"}, // beyond U+10FFFF
      {"\xFF\xFE", R"("\u00FF\u00FE")"},
      {"\xC3\xA9\xE9\xC3\xA9", R"("\u00E9\u00E9\u00E9")"},   // valid, invalid, valid
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    const std::string written = write(Value::string(c.text));
    EXPECT_EQ(written, c.written);
    // The written text of every case must parse, so this fallback output stays valid JSON.
    EXPECT_NO_THROW(parse(written));
  }
}

TEST(JsonWrite, WritesCompactStructures) {
  Value row = Value::object();
  // number(1523.0) writes as 1523.0 while the integer 0 writes as 0, so a double keeps its decimal
  // point.
  row.add("codigo_material", Value::number(1523.0));
  row.add("documento", Value::string("NF 10"));
  row.add("quantidade", Value::number(std::int64_t{0}));
  row.add("ativo", Value::boolean(true));
  row.add("historico", Value());
  row.add("itens", Value::array({Value::number_literal("1.50"), Value::array(), Value::object()}));
  EXPECT_EQ(write(row),
            R"({"codigo_material":1523.0,"documento":"NF 10","quantidade":0,"ativo":true,)"
            R"("historico":null,"itens":[1.50,[],{}]})");

  std::string out = "prefix:";
  // write_to appends after the text already in out instead of replacing it.
  write_to(out, Value::array({Value::string("\xC3\xAD")}));
  EXPECT_EQ(out, R"(prefix:["\u00ED"])");
  out.clear();
  // write_string_to writes one quoted string with the same escaping, including the slash.
  write_string_to(out, "a/b");
  EXPECT_EQ(out, R"("a\/b")");
}

TEST(JsonWrite, MemberNamesAreEscapedToo) {
  Value v = Value::object();
  v.add("id_integracao ", Value::string(""));
  v.add("descri\xC3\xA7\xC3\xA3o", Value::number(std::int64_t{1}));
  // Member names are escaped like values, and the trailing space in the first name is kept.
  EXPECT_EQ(write(v), R"({"id_integracao ":"","descri\u00E7\u00E3o":1})");
}

TEST(JsonWrite, ParsingWhatWasWrittenGivesTheSameValue) {
  const std::string texts[] = {
      R"({"a":[1,2.50,-0,1E+3,true,false,null,"x\u00EDy\uD83D\uDE00\/"],"a":{},"":""})",
      R"([[[[{"deep":["\u0000\u001F\b"]}]]]])",
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    const Value v = parse(text);
    // Parsing the written text must give the same value. That includes the duplicate "a" members,
    // the -0 and 1E+3 literals, and the escaped characters.
    EXPECT_EQ(parse(write(v)), v);
    // Writing is stable after one round trip: the second write equals the first.
    EXPECT_EQ(write(parse(write(v))), write(v));
  }
}

}  // namespace
}  // namespace varonte::json
