// Oracle's NUMBER and DATE formats: the published encodings of a few numbers, and round trips
// of the values the services send (signs, fractions, 38 digits, tiny and huge magnitudes).
#include <gtest/gtest.h>

#include <vector>

#include "db/oracle/oracle_formats.h"

namespace varonte::db::oracle {
namespace {

// Encodes into a buffer of kNumberSize bytes and returns only the used length, as ints so that
// failures print readable numbers.
std::vector<int> bytes_of(const std::string& text) {
  std::uint8_t out[kNumberSize];
  int length = number_bytes(text, out);
  return std::vector<int>(out, out + length);
}

// Each expected byte sequence is compared whole, so any wrong byte fails the case.
TEST(OracleNumber, EncodesAsOracleStoresIt) {
  EXPECT_EQ(bytes_of("0"), (std::vector<int>{128}));
  EXPECT_EQ(bytes_of("1"), (std::vector<int>{193, 2}));
  EXPECT_EQ(bytes_of("100"), (std::vector<int>{194, 2}));
  EXPECT_EQ(bytes_of("0.5"), (std::vector<int>{192, 51}));
  EXPECT_EQ(bytes_of("-1"), (std::vector<int>{62, 100, 102}));
  EXPECT_EQ(bytes_of("123.45"), (std::vector<int>{194, 2, 24, 46}));
  EXPECT_EQ(bytes_of("-123.45"), (std::vector<int>{61, 100, 78, 56, 102}));
}

// Each text must come back identical. The encoder must therefore keep trailing integer zeros (10,
// 1000000) and tiny fractions, and handle 38 nines and the int64 minimum.
TEST(OracleNumber, RoundTripsDecimalText) {
  for (const std::string text : {"0", "7", "-7", "10", "1000000", "0.001", "-0.001", "12.5", "2.25", "-45.678",
                                 "99999999999999999999999999999999999999", "0.00000000000000000001",
                                 "123456789012345678.123456789", "-9223372036854775808"}) {
    std::uint8_t out[kNumberSize];
    int length = number_bytes(text, out);
    EXPECT_EQ(number_text(out, length), text);
  }
  std::uint8_t out[kNumberSize];
  // A plus sign and leading or trailing zeros are accepted but normalised away.
  EXPECT_EQ(number_text(out, number_bytes("+007.50", out)), "7.5");
  // Exponent notation and empty text are refused with std::invalid_argument.
  EXPECT_THROW(number_bytes("1e5", out), std::invalid_argument);
  EXPECT_THROW(number_bytes("", out), std::invalid_argument);
}

TEST(OracleNumber, RoundsDigitsBeyondOraclesPrecision) {
  std::uint8_t out[kNumberSize];
  // 42 significant digits: the last two are rounded away (half away from zero).
  EXPECT_EQ(number_text(out, number_bytes("1234567890123456789012345678901234567890.55", out)),
            "1234567890123456789012345678901234567891");
  // Rounding can carry through every nine into one extra leading digit.
  EXPECT_EQ(number_text(out, number_bytes("9999999999999999999999999999999999999999.9", out)),
            "10000000000000000000000000000000000000000");
}

TEST(OracleDate, RoundTripsAndStoresCenturyAndYearApart) {
  // The buffer holds the seven bytes of an Oracle DATE. They are checked whole, then decoded back
  // into every part.
  std::uint8_t out[7];
  date_bytes({2024, 5, 31, 23, 59, 58}, out);
  EXPECT_EQ(std::vector<int>(out, out + 7), (std::vector<int>{120, 124, 5, 31, 24, 60, 59}));
  DateParts back = date_parts(out);
  EXPECT_EQ(back.year, 2024);
  EXPECT_EQ(back.month, 5);
  EXPECT_EQ(back.day, 31);
  EXPECT_EQ(back.hour, 23);
  EXPECT_EQ(back.minute, 59);
  EXPECT_EQ(back.second, 58);
}

}  // namespace
}  // namespace varonte::db::oracle
