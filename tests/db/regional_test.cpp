/*
 * Checks how values become regional text and how text is read back, using a Brazilian settings
 * object and a neutral one. It covers floats, decimals and date-times rendered to text, and text
 * parsed in three forms: optional, zero-defaulting and throwing. Most tests walk a table of inputs
 * and expected results, and the streamed input names the failing row. The last test feeds
 * formatted output back to the parser to show the two directions agree.
 */
#include "db/regional.h"

#include <gtest/gtest.h>

namespace varonte::db {
namespace {

// Shared by every test below. Its decimal separator is the comma, as the expected texts such as
// '2,5' show.
const FormatSettings br = FormatSettings::brazilian();

TEST(Regional, FloatsAsGeneralText) {
  // Up to 15 significant digits are written, so 1/3 gives fifteen 3s. Whole values of up to 15
  // digits stay plain. 1e15 and larger, and tiny magnitudes like 1.5e-7, switch to an E exponent
  // with no plus sign or padding, while 0.00001 is still written plainly.
  const std::pair<double, const char*> cases[] = {
      {0, "0"},         {1523, "1523"},         {2.5, "2,5"},          {-0.125, "-0,125"},
      {0.1, "0,1"},     {1.0 / 3, "0,333333333333333"}, {123456789012345, "123456789012345"},
      {1e15, "1E15"},   {1e20, "1E20"},         {0.00001, "0,00001"},  {1.5e-7, "1,5E-7"},
  };
  for (auto [d, expected] : cases) EXPECT_EQ(format_float(d, br), expected) << d;
  EXPECT_EQ(format_float(2.5, FormatSettings::neutral()), "2.5");
  // With 7 as the precision, the widening error of the float (1.1f read as a double is
  // 1.10000002384...) is rounded away, leaving '1,1'.
  EXPECT_EQ(format_float(static_cast<float>(1.1), br, 7), "1,1");
  EXPECT_EQ(format_decimal(Decimal::parse("-1234.5"), br), "-1234,5");
}

TEST(Regional, DatesByThePatterns) {
  // The fields run year, month, day, hour, minute, second, millisecond, as the '.007' in the
  // pattern test shows for 7 ms.
  const DateTime moment{2024, 5, 31, 8, 5, 9, 7};
  EXPECT_EQ(format_date(moment, br), "31/05/2024");
  EXPECT_EQ(format_time(moment, br), "08:05:09");
  EXPECT_EQ(format_date_time(moment, br), "31/05/2024 08:05:09");
  // A value with no time part renders as the date alone, in both settings.
  EXPECT_EQ(format_date_time({2024, 5, 31}, br), "31/05/2024");
  EXPECT_EQ(format_date_time({2024, 5, 31}, FormatSettings::neutral()), "2024-05-31");
  // Single letters drop the leading zero (d, m, h) and yy keeps two year digits. Text inside
  // single or double quotes is copied literally.
  EXPECT_EQ(format_pattern("d/m/yy h:mm:ss.zzz 'at' \"x\"", moment, br), "31/5/24 8:05:09.007 at x");
  // In patterns '/' stands for the date separator and ':' for the time separator. This setting
  // turns them into '-' and '.', and nn in the time pattern is minutes.
  FormatSettings us{"mm/dd/yyyy", "hh:nn", '.', '-', '.'};
  EXPECT_EQ(format_date_time(moment, us), "05-31-2024 08.05");
}

TEST(Regional, StrictAndLenientNumbers) {
  struct Case {
    const char* text;
    std::optional<double> number;
  };
  // Surrounding spaces, a sign, the comma decimal, an E exponent and a missing integer part are
  // accepted. Refused: the period (the neutral separator), thousands grouping, repeated commas, a
  // bare E, a space after the sign and trailing letters.
  const Case cases[] = {
      {"12", 12},      {" 12,5 ", 12.5}, {"-0,25", -0.25}, {"+3", 3},   {"1,5E3", 1500}, {",5", 0.5},
      {"12.5", {}},    {"1.000,5", {}},  {"abc", {}},      {"", {}},    {"1,2,3", {}},   {"1E", {}},
      {"- 1", {}},     {"12a", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(try_parse_float(c.text, br), c.number) << c.text;
    // Every refused text gives 0 in the zero-defaulting form and a ConversionError in the throwing
    // form.
    EXPECT_EQ(parse_float_or_zero(c.text, br), c.number.value_or(0)) << c.text;
    if (c.number) {
      EXPECT_EQ(parse_float(c.text, br), *c.number);
    } else {
      EXPECT_THROW(parse_float(c.text, br), ConversionError) << c.text;
    }
  }
  // The message quotes the input as given, so empty input shows as ''.
  try {
    parse_float("", br);
  } catch (const ConversionError& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
  }
  EXPECT_EQ(parse_float("12.5", FormatSettings::neutral()), 12.5);
  // Decimal text comes out with a period even when it was read with the comma.
  EXPECT_EQ(parse_decimal("0,1", br).text(), "0.1");
  EXPECT_THROW(parse_decimal("0.1", br), ConversionError);
}

TEST(Regional, StrictAndLenientIntegers) {
  // Integers take no settings. Leading zeros and one sign are fine, a doubled sign is not, and one
  // past INT64_MAX is refused rather than wrapped.
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"60", 60},   {"060", 60}, {" -7 ", -7}, {"+5", 5},  {"9223372036854775807", INT64_MAX},
      {"1,5", {}},  {"abc", {}}, {"", {}},     {"+-5", {}}, {"9223372036854775808", {}},
  };
  for (auto [text, expected] : cases) {
    EXPECT_EQ(try_parse_integer(text), expected) << text;
    EXPECT_EQ(parse_integer_or_zero(text), expected.value_or(0)) << text;
  }
  try {
    parse_integer("x");
    FAIL();
  } catch (const ConversionError& e) {
    EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
  }
}

TEST(Regional, DateTimeText) {
  // A date alone gives midnight, and a time alone lands on 30 Dec 1899, day number zero. Two-digit
  // years and one-digit fields are read. A fraction after the comma is seconds, so ',5' is 500 ms.
  // ISO order, impossible days or hours and partial dates give nullopt.
  const std::pair<const char*, std::optional<DateTime>> cases[] = {
      {"31/05/2024", DateTime{2024, 5, 31}},
      {"31/05/2024 10:00:00", DateTime{2024, 5, 31, 10}},
      {"1/6/24 7:05", DateTime{2024, 6, 1, 7, 5}},
      {"31/05/2024 10:00:00,5", DateTime{2024, 5, 31, 10, 0, 0, 500}},
      {"10:30", DateTime{1899, 12, 30, 10, 30}},
      {"2024-05-31 10:00:00", {}},
      {"31/02/2024", {}},
      {"31/05/2024 25:00", {}},
      {"31/05", {}},
      {"", {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(try_parse_date_time(text, br), expected) << text;
  EXPECT_EQ(parse_date_time("2024-05-31 10:00:00", FormatSettings::neutral()), (DateTime{2024, 5, 31, 10}));
  EXPECT_THROW(parse_date_time("amanhã", br), ConversionError);
  // What is rendered reads back.
  const DateTime moment{2024, 12, 1, 23, 59, 58};
  // The rendered '01/12/2024 23:59:58' must parse back to the same value.
  EXPECT_EQ(parse_date_time(format_date_time(moment, br), br), moment);
}

}  // namespace
}  // namespace varonte::db
