/*
 * Tests how JSON numbers are written and read. format_number and Value::number must give the same
 * text: doubles use at most 17 significant digits, a ".0" when integral, and an E exponent outside
 * a middle range; non-finite values become null. A round-trip test over random bit patterns checks
 * that every finite double survives writing, as_double and parse. int64 values print as plain
 * integers. number_literal keeps valid JSON number text as given and throws ParseError on anything
 * else.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "json/value.h"

namespace varonte::json {
namespace {

TEST(JsonNumberFormat, GeneralFormatWithUpTo17Digits) {
  struct Case {
    double value;
    std::string text;
  };
  // These cases place the switch to exponent form between 0.00001 and 0.000001, and between 1e16
  // and 1e17. Negative zero prints as "0.0".
  const Case cases[] = {
      {1523, "1523.0"},
      {2.5, "2.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-2.5, "-2.5"},
      {-1523, "-1523.0"},
      {0, "0.0"},
      {-0.0, "0.0"},
      {1, "1.0"},
      {100, "100.0"},
      {123.456, "123.456"},
      {0.0001, "0.0001"},
      {0.00001, "0.00001"},
      {0.000012345, "0.000012345"},
      {0.000001, "1E-6"},
      {1e-7, "1E-7"},
      {1.5e-7, "1.5E-7"},
      {-1.5e-7, "-1.5E-7"},
      {1e16, "10000000000000000.0"},
      {12345678901234567.0, "12345678901234568.0"},  // nearest double
      {99999999999999984.0, "99999999999999980.0"},  // shortest digits, 17 places: plain
      {1e17, "1E17"},
      {123456789012345680.0, "1.2345678901234568E17"},
      {1e20, "1E20"},
      {-1e20, "-1E20"},
      {1.7976931348623157e308, "1.7976931348623157E308"},
      {5e-324, "5E-324"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(format_number(c.value), c.text);
    EXPECT_EQ(Value::number(c.value).number_text(), c.text);
  }
}

TEST(JsonNumberFormat, NonFiniteValuesAreNull) {
  const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (double d : values) {
    EXPECT_EQ(format_number(d), "null");
    EXPECT_TRUE(Value::number(d).is_null());
  }
}

TEST(JsonNumberFormat, EveryDoubleSurvivesWritingAndReading) {
  // A fixed seed makes every run draw the same 200000 doubles.
  std::mt19937_64 random(20240531);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // Random bits can form NaN or infinity, which would be written as null, so those draws are
    // skipped.
    if (!std::isfinite(d)) continue;
    const Value v = Value::number(d);
    ASSERT_EQ(v.as_double(), d) << v.number_text();
    ASSERT_EQ(parse(v.text()), v);
  }
}

TEST(JsonNumberFormat, IntegersHaveNoFraction) {
  EXPECT_EQ(Value::number(std::int64_t{0}).text(), "0");
  EXPECT_EQ(Value::number(std::int64_t{-42}).text(), "-42");
  EXPECT_EQ(Value::number(std::numeric_limits<std::int64_t>::max()).text(), "9223372036854775807");
  EXPECT_EQ(Value::number(std::numeric_limits<std::int64_t>::min()).text(), "-9223372036854775808");
}

TEST(JsonNumberLiteral, AsDoubleReadsTheLiteral) {
  struct Case {
    std::string literal;
    double value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Literals beyond the double range become infinity, and those below it become zero. 0.001e310
  // stays finite because the mantissa offsets the exponent, and an exponent with 23 digits must
  // not break the reading.
  const Case cases[] = {
      {"1.50", 1.5},       {"1e3", 1000},       {"1E+3", 1000},      {"-2.5e-1", -0.25},
      {"1523", 1523},      {"1e400", inf},      {"-1e400", -inf},    {"1e-400", 0},
      {"12345e-330", 0},   {"0.001e310", 1e307}, {"0.00000000000000000000000000000000000001e-300", 0},
      {"1e99999999999999999999999", inf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.literal);
    EXPECT_EQ(Value::number_literal(c.literal).as_double(), c.value);
  }
  // The sign of zero survives, including a negative value that underflows to zero.
  EXPECT_TRUE(std::signbit(Value::number_literal("-0").as_double()));
  EXPECT_TRUE(std::signbit(Value::number_literal("-1e-400").as_double()));
}

TEST(JsonNumberLiteral, OnlyJsonNumberTextIsALiteral) {
  for (const char* ok : {"0", "-0", "10", "1.5e+3", "1E-3", "0.0", "-0.5E10"})
    EXPECT_EQ(Value::number_literal(ok).number_text(), ok);
  // Leading zeros, bare signs or dots, plus signs, surrounding spaces, hex, commas and NaN all
  // fall outside JSON number syntax.
  for (const char* bad : {"", "-", "01", "-01", "1.", ".5", "+1", "1e", "1e+", "1.e3", "NaN",
                          "1 ", " 1", "0x10", "1,5", "1..2", "--1"})
    EXPECT_THROW(Value::number_literal(bad), ParseError) << bad;
}

}  // namespace
}  // namespace varonte::json
