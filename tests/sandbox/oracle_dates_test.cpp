// Date arithmetic and date functions, each case with the result Oracle documents for it.
#include <ctime>

#include "oracle_case_table.h"

namespace varonte::sandbox::testing {
namespace {

TEST(OracleDates, ArithmeticAndFunctions) {
  auto driver = make_sandbox();
  auto c = driver->connect_as_owner();
  expect_values(*c, {
      // datetime arithmetic: date - date is days, date ± number adds days (fractions are hours)
      {"to_date('2024-03-01','yyyy-mm-dd') - to_date('2024-02-01','yyyy-mm-dd')", num(29)},
      {"to_date('2024-03-01 18:00','yyyy-mm-dd hh24:mi') - to_date('2024-03-01 06:00','yyyy-mm-dd hh24:mi')", 0.5},
      {"to_date('2024-02-28','yyyy-mm-dd') + 1.5", date(2024, 2, 29, 12)},
      {"to_date('2024-03-01','yyyy-mm-dd') - 1/24", date(2024, 2, 29, 23)},
      {"2 + to_date('2024-12-31','yyyy-mm-dd')", date(2025, 1, 2)},
      {"date '2024-05-31' + 1", date(2024, 6, 1)},
      // ADD_MONTHS keeps the last day of the month
      {"add_months(date '2024-01-31', 1)", date(2024, 2, 29)},
      {"add_months(date '2024-02-29', 12)", date(2025, 2, 28)},
      {"add_months(date '2024-02-29', -1)", date(2024, 1, 31)},
      // MONTHS_BETWEEN: whole months for the same day or last days, else 31-day months
      {"months_between(to_date('02-02-1995','MM-DD-YYYY'), to_date('01-01-1995','MM-DD-YYYY'))", 1.03225806451613},
      {"months_between(date '2024-03-31', date '2024-02-29')", num(1)},
      {"months_between(date '2024-01-15', date '2024-03-15')", num(-2)},
      // LAST_DAY, NEXT_DAY
      {"last_day(date '2024-02-10')", date(2024, 2, 29)},
      {"next_day(to_date('2009-10-15 10:30','yyyy-mm-dd hh24:mi'), 'TUESDAY')", date(2009, 10, 20, 10, 30)},
      {"next_day(date '2009-10-20', 'tuesday')", date(2009, 10, 27)},
      // TRUNC (date) and ROUND (date) with format models
      {"trunc(to_date('27-10-1992','dd-mm-yyyy'), 'YEAR')", date(1992, 1, 1)},
      {"round(to_date('27-10-1992','dd-mm-yyyy'), 'YEAR')", date(1993, 1, 1)},
      {"round(date '1992-06-30', 'YYYY')", date(1992, 1, 1)},
      {"trunc(date '2024-08-20', 'Q')", date(2024, 7, 1)},
      {"round(date '2024-08-16', 'Q')", date(2024, 10, 1)},
      {"round(date '2024-08-16', 'MM')", date(2024, 9, 1)},
      {"round(date '2024-08-15', 'MM')", date(2024, 8, 1)},
      {"trunc(date '2024-08-22', 'IW')", date(2024, 8, 19)},
      {"trunc(date '2024-08-22', 'DAY')", date(2024, 8, 18)},
      {"trunc(to_date('2024-08-22 17:45:10','yyyy-mm-dd hh24:mi:ss'), 'HH24')", date(2024, 8, 22, 17)},
      {"trunc(to_date('2024-08-22 17:45:10','yyyy-mm-dd hh24:mi:ss'), 'MI')", date(2024, 8, 22, 17, 45)},
      {"round(to_date('2024-08-22 12:00','yyyy-mm-dd hh24:mi'))", date(2024, 8, 23)},
      {"round(to_date('2024-08-22 17:29:30','yyyy-mm-dd hh24:mi:ss'), 'HH')", date(2024, 8, 22, 17)},
      // EXTRACT (datetime)
      {"extract(year from date '1998-03-07')", num(1998)},
      {"extract(month from date '1998-03-07')", num(3)},
      {"extract(day from date '1998-03-07') + 1", num(8)},
      // SYSDATE plus days is a date; SYSDATE is the same everywhere in one statement
      {"trunc(sysdate + 1) - trunc(sysdate)", num(1)},
      {"(sysdate + 1) - sysdate", num(1)},
      {"sysdate - sysdate", num(0)},
      // CURRENT_DATE is in the session's time zone, which is the client's (here the host's)
      {"current_date - sysdate", num(0)},
  });
  EXPECT_TRUE(std::holds_alternative<db::DateTime>(scalar(*c, "select sysdate + 1 from dual")));
  expect_errors(*c, {
      {"select sysdate + sysdate from dual", "ORA-00975: date + date not allowed"},
      {"select 1 - sysdate from dual", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
      {"select sysdate * 2 from dual", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
      {"select trunc(sysdate, 'XX') from dual", "ORA-01821: date format not recognized"},
      {"select next_day(sysdate, 'FOO') from dual", "ORA-01846: not a valid day of the week"},
      {"select extract(week from sysdate) from dual", "ORA-00907: missing right parenthesis"},
  });
}

// Datetime format elements of TO_CHAR and TO_DATE, and DATE beside TIMESTAMP.
TEST(OracleDates, FormatElementsAndTimestamps) {
  auto driver = make_sandbox();
  auto c = driver->connect_as_owner();
  run(*c, "alter session set nls_date_format = 'DD/MM/YYYY'");
  expect_values(*c, {
      // a text that ends before its model leaves the remaining elements at their defaults
      {"to_date('15/03/2024', 'DD/MM/YYYY HH24:MI:SS')", date(2024, 3, 15)},
      {"to_date('15/03/2024 10', 'DD/MM/YYYY HH24:MI:SS')", date(2024, 3, 15, 10)},
      {"to_date('366/2024', 'DDD/YYYY')", date(2024, 12, 31)},
      {"to_date('2460543', 'J')", date(2024, 8, 20)},
      {"to_date('20/08/2024 3723', 'DD/MM/YYYY SSSSS')", date(2024, 8, 20, 1, 2, 3)},
      // quarter, weeks, ISO year, day of week, Julian day, seconds past midnight, century
      {"to_char(date '2024-08-20', 'Q')", text("3")},
      {"to_char(date '2024-12-30', 'IW')", text("01")},
      {"to_char(date '2024-12-30', 'IYYY')", text("2025")},
      {"to_char(date '2021-01-03', 'IYYY-IW')", text("2020-53")},
      {"to_char(date '2021-01-03', 'IYY IY I')", text("020 20 0")},
      {"to_char(date '2024-08-20', 'WW')", text("34")},
      {"to_char(date '2024-08-20', 'W')", text("3")},
      {"to_char(date '2024-08-20', 'D')", text("3")},
      {"to_char(date '2024-08-20', 'DDD')", text("233")},
      {"to_char(date '2024-08-20', 'J')", text("2460543")},
      {"to_char(to_date('2024-08-20 01:02:03', 'yyyy-mm-dd hh24:mi:ss'), 'SSSSS')", text("03723")},
      {"to_char(date '2024-08-20', 'CC Y')", text("21 4")},
      {"to_char(date '2024-08-20', '\"T\"Q/YYYY')", text("T3/2024")},
      // TIMESTAMP values, casts between DATE and TIMESTAMP, and their comparisons
      {"to_timestamp('2024-05-01 10:20:30', 'YYYY-MM-DD HH24:MI:SS')", date(2024, 5, 1, 10, 20, 30)},
      {"cast(date '2024-05-01' as timestamp)", date(2024, 5, 1)},
      {"cast(to_timestamp('2024-05-01 10:20:30', 'YYYY-MM-DD HH24:MI:SS') as date)", date(2024, 5, 1, 10, 20, 30)},
      {"cast('01/05/2024' as date)", date(2024, 5, 1)},
      {"cast(date '2024-05-01' as varchar2(20))", text("01/05/2024")},
      {"case when to_timestamp('2024-05-01', 'YYYY-MM-DD') = date '2024-05-01' then 1 else 0 end", num(1)},
      {"case when cast(date '2024-05-01' as timestamp) > date '2024-04-30' then 1 else 0 end", num(1)},
      {"extract(year from to_timestamp('2024-05-01', 'YYYY-MM-DD'))", num(2024)},
      {"to_timestamp('2024-05-01', 'YYYY-MM-DD') + 1", date(2024, 5, 2)},
  });
  expect_errors(*c, {
      {"select to_date('32/01/2024', 'DD/MM/YYYY') from dual",
       "ORA-01847: day of month must be between 1 and last day of month"},
      {"select to_date('00/01/2024', 'DD/MM/YYYY') from dual",
       "ORA-01847: day of month must be between 1 and last day of month"},
      {"select to_date('30/02/2024', 'DD/MM/YYYY') from dual", "ORA-01839: date not valid for month specified"},
      {"select to_date('367/2024', 'DDD/YYYY') from dual",
       "ORA-01848: day of year must be between 1 and 365 (366 for leap year)"},
      {"select to_date('15/03/0000', 'DD/MM/YYYY') from dual",
       "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
      {"select to_date('2024-01', 'IYYY-IW') from dual", "ORA-01820: format code cannot appear in date input format"},
      {"select to_date('3', 'Q') from dual", "ORA-01820: format code cannot appear in date input format"},
      {"select to_timestamp('32/01/2024', 'DD/MM/YYYY') from dual",
       "ORA-01847: day of month must be between 1 and last day of month"},
  });
}

// Minutes the host's clock is ahead of UTC now.
std::int64_t host_utc_offset_minutes() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_gmtoff / 60;
}

// SYSDATE is the database host's clock; CURRENT_DATE, CURRENT_TIMESTAMP and LOCALTIMESTAMP the
// session's time zone (ALTER SESSION SET TIME_ZONE).
TEST(OracleDates, SessionTimeZone) {
  auto driver = make_sandbox();
  auto c = driver->connect_as_owner();
  const char* minutes_ahead = "select round((current_date - sysdate) * 1440) from dual";
  struct Zone {
    const char* setting;
    std::int64_t offset_minutes;
  };
  for (const Zone& zone : {Zone{"'-03:00'", -180}, Zone{"'+05:30'", 330}, Zone{"'+00:00'", 0}}) {
    SCOPED_TRACE(zone.setting);
    run(*c, std::string("alter session set time_zone = ") + zone.setting);
    EXPECT_EQ(scalar(*c, minutes_ahead), num(zone.offset_minutes - host_utc_offset_minutes()));
  }
  EXPECT_EQ(scalar(*c, "select round((localtimestamp - current_timestamp) * 1440) from dual"), num(0));
  run(*c, "alter session set time_zone = local");
  EXPECT_EQ(scalar(*c, minutes_ahead), num(0));
  for (const char* clock : {"systimestamp", "current_timestamp", "localtimestamp"}) {
    SCOPED_TRACE(clock);
    EXPECT_TRUE(std::holds_alternative<db::DateTime>(scalar(*c, std::string("select ") + clock + " from dual")));
  }
}

}  // namespace
}  // namespace varonte::sandbox::testing
