/*
 * Checks how field values are converted for each field kind. to_field_storage turns a written
 * Value into the storage its kind keeps, and the value_as_* readers turn a stored value back,
 * using the Brazilian format settings. Failed conversions throw ConversionError with a fixed
 * message. Every check goes through a FieldDef named CAMPO built by def, which is why error texts
 * quote 'CAMPO'.
 */
#include "db/field_value.h"

#include <gtest/gtest.h>

namespace varonte::db {
namespace {

// Shared by every test. The expected texts show its rules: a decimal comma, as in '2,5', and
// day/month/year dates, as in '31/05/2024'.
const FormatSettings br = FormatSettings::brazilian();

// Only the kind varies between cases; the name CAMPO is the one that ConversionError messages
// quote.
FieldDef def(FieldKind kind) { return FieldDef{"CAMPO", kind}; }

// Writing converts to the storage of the kind; reading back as text uses the regional settings.
TEST(FieldValue, StorageAndTextByKind) {
  // Each row holds the value written, the storage the kind must hold afterwards, and the text that
  // storage reads back as. Value equality also compares which alternative is held, so the storage
  // type must match as well as the value.
  struct Case {
    FieldKind kind;
    Value written;
    Value stored;
    const char* text;
  };
  // Integer kinds round to nearest with halves to even, so 2.5 stores 2 and 3.5 stores 4. LargeInt
  // takes 9007199254740993 from a Decimal; that is 2^53 + 1, which a double cannot hold exactly.
  // Currency keeps four decimals, so 2.123456 becomes 2.1235. Time keeps only the time of day on
  // the date 1899-12-30. The serial 45443.5 is noon of 31/05/2024. A DateTime without a time reads
  // back as the date alone, and a null stays null and reads as empty text.
  const Case cases[] = {
      {FieldKind::String, std::string("NF 10"), std::string("NF 10"), "NF 10"},
      {FieldKind::Memo, std::int64_t{42}, std::string("42"), "42"},
      {FieldKind::WideString, 2.5, std::string("2,5"), "2,5"},
      {FieldKind::String, DateTime{2024, 5, 31}, std::string("31/05/2024"), "31/05/2024"},
      {FieldKind::SmallInt, std::string("12"), std::int64_t{12}, "12"},
      {FieldKind::Integer, 2.5, std::int64_t{2}, "2"},  // to nearest, halves to even
      {FieldKind::Integer, 3.5, std::int64_t{4}, "4"},
      {FieldKind::LargeInt, Decimal::parse("9007199254740993"), std::int64_t{9007199254740993}, "9007199254740993"},
      {FieldKind::Boolean, std::string("TRUE"), std::int64_t{1}, "True"},
      {FieldKind::Boolean, std::int64_t{0}, std::int64_t{0}, "False"},
      {FieldKind::Float, std::string("1,5"), 1.5, "1,5"},
      {FieldKind::Float, Decimal::parse("0.1"), 0.1, "0,1"},
      {FieldKind::Single, 1.1, static_cast<double>(1.1f), "1,1"},
      {FieldKind::Currency, 2.123456, Decimal::parse("2.1235"), "2,1235"},
      {FieldKind::Bcd, std::int64_t{1523}, Decimal::parse("1523"), "1523"},
      {FieldKind::FmtBcd, 0.1, Decimal::parse("0.1"), "0,1"},
      {FieldKind::FmtBcd, std::string("12345678901234567890,123"), Decimal::parse("12345678901234567890.123"),
       "12345678901234567890,123"},
      {FieldKind::Date, DateTime{2024, 5, 31, 10, 30}, DateTime{2024, 5, 31}, "31/05/2024"},
      {FieldKind::Time, DateTime{2024, 5, 31, 10, 30}, DateTime{1899, 12, 30, 10, 30}, "10:30:00"},
      {FieldKind::TimeStamp, std::string("31/05/2024 10:30"), DateTime{2024, 5, 31, 10, 30}, "31/05/2024 10:30:00"},
      {FieldKind::DateTime, 45443.5, DateTime{2024, 5, 31, 12}, "31/05/2024 12:00:00"},
      {FieldKind::DateTime, DateTime{2024, 5, 31}, DateTime{2024, 5, 31}, "31/05/2024"},
      {FieldKind::Blob, std::string("ab"), Blob{'a', 'b'}, "ab"},
      {FieldKind::Graphic, Blob{1, 2}, Blob{1, 2}, "\x01\x02"},
      {FieldKind::OraClob, std::string("long"), std::string("long"), "long"},
      {FieldKind::FmtBcd, Value{}, Value{}, ""},
  };
  // Each case is written through the target kind and read back through the same kind, so a failure
  // shows whether storage or text formatting is wrong.
  for (const auto& c : cases) {
    // The trace renders the written value as a String field would show it, so a failure names its
    // case.
    SCOPED_TRACE(std::string(kind_name(c.kind)) + " <- " + value_as_string(def(FieldKind::String), c.written, br));
    const Value stored = to_field_storage(def(c.kind), c.written, br);
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(value_as_string(def(c.kind), stored, br), c.text);
  }
}

TEST(FieldValue, ReadingAsOtherTypes) {
  const FieldDef decimal = def(FieldKind::FmtBcd);
  const Value amount = Decimal::parse("1523.5");
  EXPECT_DOUBLE_EQ(value_as_float(decimal, amount, br), 1523.5);
  EXPECT_EQ(value_as_integer(decimal, amount, br), 1524);
  EXPECT_EQ(value_as_integer(decimal, Value(Decimal::parse("-2.5")), br), -3);
  EXPECT_EQ(value_as_decimal(def(FieldKind::Float), Value(0.1), br).text(), "0.1");
  EXPECT_TRUE(value_as_boolean(decimal, amount, br));
  // Read as a float, a date-time counts days, with the time as a fraction. 06:00 is .25, so this
  // moment is 45443.25, and converting that number back gives the same moment.
  const Value moment = DateTime{2024, 5, 31, 6};
  EXPECT_DOUBLE_EQ(value_as_float(def(FieldKind::DateTime), moment, br), 45443.25);
  EXPECT_EQ(value_as_date_time(def(FieldKind::Float), Value(45443.25), br), std::get<DateTime>(moment));
  // A text is parsed in the regional day/month/year order, and its seconds may be left out.
  EXPECT_EQ(value_as_date_time(def(FieldKind::String), Value(std::string("31/05/2024 06:00")), br),
            std::get<DateTime>(moment));
  // Nulls read as empty values.
  EXPECT_EQ(value_as_float(decimal, Value{}, br), 0);
  EXPECT_EQ(value_as_integer(decimal, Value{}, br), 0);
  // A null reads as the default DateTime; a null blob reads as empty bytes, and no error is raised
  // for nulls.
  EXPECT_EQ(value_as_date_time(decimal, Value{}, br), DateTime{});
  EXPECT_FALSE(value_as_boolean(decimal, Value{}, br));
  EXPECT_TRUE(value_as_blob(def(FieldKind::Blob), Value{}).empty());
}

// Each write must throw ConversionError with exactly the given text. FmtBcd refuses '10.5' because
// the settings take a comma as the decimal separator. The ISO date order is refused, Boolean
// accepts TRUE but not 'sim', and 1e30 overflows the int64 storage of LargeInt.
TEST(FieldValue, ConversionsThatFail) {
  const std::tuple<FieldKind, Value, const char*> cases[] = {
      {FieldKind::FmtBcd, std::string("10.5"), "'10.5' is not a valid floating point value"},
      {FieldKind::Float, std::string("abc"), "'abc' is not a valid floating point value"},
      {FieldKind::Integer, std::string("1,5"), "'1,5' is not a valid integer value"},
      {FieldKind::Boolean, std::string("sim"), "'sim' is not a valid boolean value"},
      {FieldKind::DateTime, std::string("2024-05-31"), "'2024-05-31' is not a valid date and time"},
      {FieldKind::Float, Blob{1}, "Field 'CAMPO' holds bytes and cannot be read as a number"},
      {FieldKind::Blob, 1.5, "Field 'CAMPO' holds float and cannot be read as bytes"},
      {FieldKind::LargeInt, 1e30, "Value 1e+30 of field 'CAMPO' is out of the integer range"},
  };
  for (const auto& [kind, written, message] : cases) {
    try {
      to_field_storage(def(kind), written, br);
      // Reaching this line means the conversion was accepted; the message says which one.
      ADD_FAILURE() << "accepted for " << kind_name(kind) << ": " << message;
    } catch (const ConversionError& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

}  // namespace
}  // namespace varonte::db
