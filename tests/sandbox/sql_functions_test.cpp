// Oracle's built-in functions as the services use them inside SQL, each checked through
// "SELECT <expression> FROM DUAL" on a sandbox.
#include <gtest/gtest.h>

#include "sandbox/oracle_formats.h"
#include "sandbox_fixture.h"

namespace varonte::sandbox::testing {
namespace {

// One expression with its expected value. EXPECT_EQ compares db::Value, so the type counts too:
// trunc(15.79) must give the integer num(15), while trunc(15.79, 1) must give the double 15.7.
struct Case {
  const char* expression;
  db::Value expected;
};

class SqlFunctions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { driver_ = make_sandbox().release(); }
  static void TearDownTestSuite() { delete driver_; }
  static SandboxDriver* driver_;
};
SandboxDriver* SqlFunctions::driver_ = nullptr;

TEST_F(SqlFunctions, GiveOracleResults) {
  // Some Oracle rules these cases pin down: '' is null, so nvl('', ...) falls back and trim of
  // blanks gives null. A number too wide for its mask prints as '#'. mod(10, 0) gives 10, and
  // round(-2.5) goes away from zero to -3. The owner's user is SYSTEM.
  const Case cases[] = {
      {"nvl(null, 5)", num(5)},
      {"nvl('a', 'b')", text("a")},
      {"nvl('', 'vazio')", text("vazio")},
      {"nvl2(null, 'x', 'y')", text("y")},
      {"decode(2, 1, 'um', 2, 'dois', 'outro')", text("dois")},
      {"decode(9, 1, 'um', 'outro')", text("outro")},
      {"decode(null, null, 'nulo', 'outro')", text("nulo")},
      {"decode('X', 'X', 1, 0)", num(1)},
      {"decode(3, 1, 'um')", null},
      {"to_char(7, 'FM00')", text("07")},
      {"to_char(123, 'FM00')", text("###")},
      {"to_char(5, '000')", text(" 005")},
      {"to_char(-1234.5, 'FM999G990D00')", text("-1,234.50")},
      {"to_char(0.5)", text(".5")},
      {"to_char(15)", text("15")},
      {"to_char('texto')", text("texto")},
      {"to_char(to_date('31/05/2024 14:05:09', 'dd/mm/yyyy hh24:mi:ss'), 'yyyy/mm/dd hh24:mi:ss')",
       text("2024/05/31 14:05:09")},
      {"to_char(to_date('2024-05-31', 'YYYY-MM-DD'), 'DD/MM/YYYY')", text("31/05/2024")},
      {"to_char(to_date('2024-01-05', 'YYYY-MM-DD'), 'Mon DD, YYYY')", text("Jan 05, 2024")},
      {"to_number('12.50')", db::Value(12.5)},
      {"trunc(15.79)", num(15)},
      {"trunc(15.79, 1)", db::Value(15.7)},
      {"round(2.5)", num(3)},
      {"round(-2.5)", num(-3)},
      {"round(1.2345, 2)", db::Value(1.23)},
      {"mod(10, 3)", num(1)},
      {"mod(10, 0)", num(10)},
      {"7 / 2", db::Value(3.5)},
      {"lpad('7', 3, '0')", text("007")},
      {"lpad(' ', 20, ' ')", text("                    ")},
      {"lpad('abcdef', 3)", text("abc")},
      {"rpad('ab', 4, '*')", text("ab**")},
      {"substr('abcdef', 2, 3)", text("bcd")},
      {"substr('abcdef', 0, 2)", text("ab")},
      {"substr('abcdef', -2)", text("ef")},
      {"substr('abc', 5)", null},
      {"substr('ação', 2, 2)", text("çã")},
      {"instr('banana', 'an')", num(2)},
      {"instr('banana', 'an', 1, 2)", num(4)},
      {"instr('banana', 'x')", num(0)},
      {"upper('ação é')", text("AÇÃO É")},
      {"lower('AÇÃO')", text("ação")},
      {"trim('  a b  ')", text("a b")},
      {"trim('   ')", null},
      {"ltrim('xxa', 'x')", text("a")},
      {"rtrim('a  ')", text("a")},
      {"replace('a-b-c', '-', '')", text("abc")},
      {"replace('a-b', '-')", text("ab")},
      {"replace('abc', null, 'x')", text("abc")},
      {"length('ação')", num(4)},
      {"abs(-3)", num(3)},
      {"greatest(1, 5, 3)", num(5)},
      {"least('b', 'a')", text("a")},
      {"greatest(1, null)", null},
      {"'a' || null || 'b'", text("ab")},
      {"null || null", null},
      {"'n' || 12 || '-' || 1.5", text("n12-1.5")},
      {"concat('a', 'b')", text("ab")},
      {"add_months(to_date('2024-01-31', 'yyyy-mm-dd'), 1)", db::Value(db::DateTime{2024, 2, 29, 0, 0, 0, 0})},
      {"last_day(to_date('2023-02-10', 'yyyy-mm-dd'))", db::Value(db::DateTime{2023, 2, 28, 0, 0, 0, 0})},
      {"trunc(to_date('2024-05-31 17:45:10', 'yyyy-mm-dd hh24:mi:ss'))", db::Value(db::DateTime{2024, 5, 31, 0, 0, 0, 0})},
      {"trunc(to_date('2024-05-31', 'yyyy-mm-dd'), 'MM')", db::Value(db::DateTime{2024, 5, 1, 0, 0, 0, 0})},
      {"case when '' is null then 'nulo' else 'valor' end", text("nulo")},
      {"sys_context('USERENV', 'SESSION_USER')", text("SYSTEM")},
      {"user", text("SYSTEM")},
  };
  auto owner = driver_->connect_as_owner();
  // Each case runs as "select <expression> valor from dual" on one owner connection. SCOPED_TRACE
  // names the case that fails, and a database error fails only that case, so the loop goes on to
  // the next one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    try {
      EXPECT_EQ(scalar(*owner, std::string("select ") + c.expression + " valor from dual"), c.expected);
    } catch (const db::DatabaseError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// Each bad input must give the database's error text, beginning with its ORA code.
TEST_F(SqlFunctions, InvalidInputsGiveOracleErrors) {
  auto owner = driver_->connect_as_owner();
  EXPECT_EQ(error_of(*owner, "select to_number('abc') from dual"), "ORA-01722: invalid number");
  EXPECT_EQ(error_of(*owner, "select to_date('31/02/2024', 'dd/mm/yyyy') from dual"),
            "ORA-01839: date not valid for month specified");
  EXPECT_EQ(error_of(*owner, "select sys_context('USERENV', 'NO_SUCH') from dual"), "ORA-02003: invalid USERENV parameter");
}

// For 2024-03-07 15:04:09: FM drops leading zeros (7/3), and HH with AM gives 03 PM. MONTH pads to
// nine characters, so MARCH is followed by four spaces. DDD is the day of the year, 31 + 29 + 7 =
// 67 in leap 2024. On parsing, RR 24 becomes 2024, and trailing text throws FormatError.
TEST(DateFormats, FormatAndParseEveryElement) {
  db::DateTime dt{2024, 3, 7, 15, 4, 9, 0};
  EXPECT_EQ(format_date(dt, "DD/MM/YYYY HH24:MI:SS"), "07/03/2024 15:04:09");
  EXPECT_EQ(format_date(dt, "FMDD/MM/YYYY"), "7/3/2024");
  EXPECT_EQ(format_date(dt, "hh:mi AM"), "03:04 PM");
  EXPECT_EQ(format_date(dt, "DY, dd \"de\" MONTH"), "THU, 07 de MARCH    ");
  EXPECT_EQ(format_date(dt, "YY-RR-DDD"), "24-24-067");
  EXPECT_EQ(parse_date("07/03/24 3:04:09 PM", "DD/MM/RR HH:MI:SS AM"), dt);
  EXPECT_EQ(parse_date("2024-03-07T15:04:09", "YYYY-MM-DD\"T\"HH24:MI:SS"), dt);
  EXPECT_THROW(parse_date("2024-03-07 extra", "YYYY-MM-DD"), FormatError);
}

TEST(NumberFormats, PaddingSignsAndSeparators) {
  // The third and fourth arguments are the decimal and group characters: ',' is the decimal mark
  // and '.' groups thousands. The leading blank is the position kept for the sign.
  EXPECT_EQ(format_number(1234567.891, "9G999G999D99", ',', '.'), " 1.234.567,89");
  EXPECT_EQ(format_number(0, "FM990D00"), "0.00");
  EXPECT_EQ(format_number(0.25, "FM9.99"), ".25");
  // Without FM the sign takes a position of its own: S999 gives "  -5" four wide, and MI leaves a
  // trailing blank on a positive number. With FM the padding goes, giving "5-".
  EXPECT_EQ(format_number(-5, "S999"), "  -5");
  EXPECT_EQ(format_number(5, "999MI"), "  5 ");
  EXPECT_EQ(format_number(-5, "FM999MI"), "5-");
}

}  // namespace
}  // namespace varonte::sandbox::testing
