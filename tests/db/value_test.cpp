/*
 * Checks the Decimal type and the day-number calendar helpers. Decimal parses strict text into a
 * canonical form, converts to and from double and int64, and rounds to a number of places. Day
 * numbers count days from 30 Dec 1899, with the time as a fraction. They must convert back exactly
 * across years 1 to 9999.
 */
#include "db/value.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace varonte::db {
namespace {

TEST(Decimal, ParseGivesCanonicalText) {
  // Canonical text has no sign on zero, no leading or trailing zeros and no exponent. The exponent
  // shifts the point, so '-12.345e1' becomes -123.45. Long values keep every digit.
  const std::pair<const char*, const char*> cases[] = {
      {"0", "0"},           {"-0", "0"},         {"007", "7"},          {"1.50", "1.5"},
      {"-0.000", "0"},      {".5", "0.5"},       {"5.", "5"},           {"+12", "12"},
      {"1e3", "1000"},      {"1.5E-3", "0.0015"}, {"-12.345e1", "-123.45"},
      {"123456789012345678901234567890.000000000000000000000001",
       "123456789012345678901234567890.000000000000000000000001"},
  };
  for (auto [text, expected] : cases) EXPECT_EQ(Decimal::parse(text).text(), expected) << text;
}

TEST(Decimal, ParseRefusesWhatIsNoNumber) {
  // No surrounding space, comma, trailing junk or bare sign or point is accepted, and an exponent
  // of 999999 is refused too.
  for (const char* text : {"", "-", ".", "abc", "1.2.3", "1e", "1e5x", " 1", "1 ", "1,5", "1e999999"})
    EXPECT_THROW(Decimal::parse(text), std::invalid_argument) << text;
}

TEST(Decimal, ConvertsFromAndToMachineNumbers) {
  // 0.1 comes out as '0.1', not as the full expansion of its binary value.
  EXPECT_EQ(Decimal::from_double(0.1).text(), "0.1");
  EXPECT_EQ(Decimal::from_double(1523).text(), "1523");
  EXPECT_EQ(Decimal::from_double(-2.5e-7).text(), "-0.00000025");
  EXPECT_EQ(Decimal::from_int(-42).text(), "-42");
  EXPECT_DOUBLE_EQ(Decimal::parse("2.5").to_double(), 2.5);
  // to_int truncates toward zero, so -7.9 gives -7. It throws out_of_range one past INT64_MAX.
  EXPECT_EQ(Decimal::parse("-7.9").to_int(), -7);
  EXPECT_EQ(Decimal::parse("9223372036854775807").to_int(), INT64_MAX);
  EXPECT_THROW(Decimal::parse("9223372036854775808").to_int(), std::out_of_range);
  // Infinity has no decimal form and is refused.
  EXPECT_THROW(Decimal::from_double(1.0 / 0.0), std::invalid_argument);
}

TEST(Decimal, RoundsHalfAwayFromZero) {
  // Half-way digits round away from zero for both signs. A carry can run through every digit, so
  // 9.99995 becomes 10. A negative that rounds to zero prints as '0'.
  const std::tuple<const char*, int, const char*> cases[] = {
      {"1.23455", 4, "1.2346"}, {"1.23454", 4, "1.2345"}, {"-1.00005", 4, "-1.0001"},
      {"9.99995", 4, "10"},     {"-0.00004", 4, "0"},     {"12", 2, "12"},
      {"0.5", 0, "1"},
  };
  for (auto [text, places, expected] : cases)
    EXPECT_EQ(Decimal::parse(text).round(places).text(), expected) << text;
}

TEST(DayNumbers, FollowTheHostsCounting) {
  // Day 0 is 30 Dec 1899 and the fraction is the time of day. 1 Jan 1900 at noon is 2.5. Before
  // day 0 the fraction moves away from zero, so 29 Dec 1899 06:00 is -1 - 0.25 = -1.25, not -0.75.
  EXPECT_DOUBLE_EQ(to_days({1899, 12, 30}), 0.0);
  EXPECT_DOUBLE_EQ(to_days({1900, 1, 1, 12}), 2.5);
  EXPECT_DOUBLE_EQ(to_days({1899, 12, 29, 6}), -1.25);
  EXPECT_DOUBLE_EQ(to_days({2024, 5, 31}), 45443.0);
  const DateTime moments[] = {{2024, 5, 31, 10, 0, 0}, {2000, 2, 29, 23, 59, 59, 999},
                              {1899, 12, 29, 6}, {1, 1, 1}, {9999, 12, 31, 23, 59, 59}};
  // from_days must undo to_days exactly, including milliseconds and both ends of the year range.
  for (const auto& dt : moments) EXPECT_EQ(from_days(to_days(dt)), dt);
  // A day number far past the calendar throws rather than wrapping.
  EXPECT_THROW(from_days(1e300), std::out_of_range);
}

TEST(DayNumbers, ValidityOfCalendarValues) {
  EXPECT_TRUE(is_valid({2024, 2, 29}));
  EXPECT_FALSE(is_valid({2023, 2, 29}));
  // 1900 is divisible by 100 but not by 400, so it has no 29 February. Hour 24 is out of range.
  EXPECT_FALSE(is_valid({1900, 2, 29}));
  EXPECT_FALSE(is_valid({2024, 13, 1}));
  EXPECT_FALSE(is_valid({2024, 1, 1, 24}));
}

}  // namespace
}  // namespace varonte::db
