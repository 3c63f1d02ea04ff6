// Oracle's date functions as SQLite functions: ADD_MONTHS, LAST_DAY, MONTHS_BETWEEN, NEXT_DAY,
// EXTRACT, SYSDATE, and the date forms of TRUNC and ROUND with their format models.
#include <array>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

#include "sandbox/oracle_formats.h"
#include "sandbox/sql_arguments.h"
#include "sandbox/utf8_text.h"

namespace varonte::sandbox::sql {
namespace {

// A value that date_of does not read as a date: a number gives ORA-00932 and anything else, such
// as a text in another form, gives ORA-01861.
db::DateTime date_argument(sqlite3_value* v) {
  if (auto date = date_of(v)) return *date;
  if (is_numeric(v)) throw std::runtime_error("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
  throw std::runtime_error("ORA-01861: literal does not match format string");
}

// A DATE argument of a date function: a text converts with the session's date format.
db::DateTime converted_date_argument(sqlite3_context* ctx, sqlite3_value* v) {
  // Values date_of already reads as dates are not parsed again with the session format; only other
  // texts are, and non-text values go to date_argument for its errors.
  if (sqlite3_value_type(v) != SQLITE_TEXT || date_of(v)) return date_argument(v);
  return parse_date(raw_text(v), session_date_format(ctx));
}

// Months are counted as one index, year * 12 + month - 1, plus the months added. 31 Jan 2023 + 1
// gives February, whose limit of 28 clips the day to 28; 30 Apr + 1 gives 31 May, since 30 was
// April's last day.
db::DateTime add_months_to(db::DateTime dt, int months) {
  bool last = dt.day == days_in_month(dt.year, dt.month);
  int index = dt.year * 12 + (dt.month - 1) + months;
  dt.year = index / 12;
  dt.month = index % 12 + 1;
  int limit = days_in_month(dt.year, dt.month);
  if (last || dt.day > limit) dt.day = limit;
  return dt;
}

db::DateTime day_of(db::DateTime dt) {
  // Keeps the calendar day and sets the time to midnight.
  dt.hour = dt.minute = dt.second = dt.millisecond = 0;
  return dt;
}

db::DateTime plus_whole_days(const db::DateTime& dt, int days) {
  // Moves the day's midnight by whole days and copies the hour, minute and second back from dt.
  db::DateTime out = db::from_days(db::to_days(day_of(dt)) + days);
  out.hour = dt.hour, out.minute = dt.minute, out.second = dt.second;
  return out;
}

// 0 Sunday ... 6 Saturday (30 Dec 1899, day 0, was a Saturday).
int weekday(const db::DateTime& dt) {
  // Day 0 is a Saturday, so (day + 6) % 7 maps it to 6. The outer + 7 and % 7 keep days before
  // 1899 in 0..6: day -1 gives 5, a Friday, and day -7 gives -1 + 7 = 6, a Saturday.
  long long day = static_cast<long long>(std::floor(db::to_days(day_of(dt))));
  return static_cast<int>(((day + 6) % 7 + 7) % 7);
}

int day_of_year(const db::DateTime& dt) {
  // Counts from 1, so 1 January gives 1.
  return static_cast<int>(db::to_days(day_of(dt)) - db::to_days(db::DateTime{dt.year, 1, 1})) + 1;
}

db::DateTime iso_year_start(int year) {
  // ISO years begin on the Monday on or before 4 January. (weekday + 6) % 7 counts days back to
  // Monday, so a Sunday 4 January (weekday 0) moves back 6 days.
  db::DateTime jan4{year, 1, 4};
  return plus_whole_days(jan4, -((weekday(jan4) + 6) % 7));
}

// The granularity a TRUNC or ROUND format model names; truncated and rounded switch on it.
enum class Unit { Century, Year, IsoYear, Quarter, Month, Week, IsoWeek, MonthWeek, Day, WeekStart, Hour, Minute };

// The model is upper-cased and must equal a name exactly, so 'yyyy' works but 'YYYY ' does not;
// unknown names raise ORA-01821.
Unit unit_of(std::string model) {
  model = utf8_upper(model);
  struct Name {
    const char* text;
    Unit unit;
  };
  static constexpr Name kNames[] = {
      {"CC", Unit::Century},    {"SCC", Unit::Century},  {"SYYYY", Unit::Year},     {"YYYY", Unit::Year},
      {"YEAR", Unit::Year},     {"SYEAR", Unit::Year},   {"YYY", Unit::Year},       {"YY", Unit::Year},
      {"Y", Unit::Year},        {"IYYY", Unit::IsoYear}, {"IYY", Unit::IsoYear},    {"IY", Unit::IsoYear},
      {"I", Unit::IsoYear},     {"Q", Unit::Quarter},    {"MONTH", Unit::Month},    {"MON", Unit::Month},
      {"MM", Unit::Month},      {"RM", Unit::Month},     {"WW", Unit::Week},        {"IW", Unit::IsoWeek},
      {"W", Unit::MonthWeek},   {"DDD", Unit::Day},      {"DD", Unit::Day},         {"J", Unit::Day},
      {"DAY", Unit::WeekStart}, {"DY", Unit::WeekStart}, {"D", Unit::WeekStart},    {"HH", Unit::Hour},
      {"HH12", Unit::Hour},     {"HH24", Unit::Hour},    {"MI", Unit::Minute}};
  for (const auto& name : kNames)
    if (model == name.text) return name.unit;
  throw std::runtime_error("ORA-01821: date format not recognized");
}

db::DateTime truncated(const db::DateTime& dt, Unit unit) {
  switch (unit) {
    // Centuries begin in years ending in 01. The year 2000 gives 1999 / 100 * 100 + 1 = 1901, and
    // 2001 stays 2001.
    case Unit::Century: return db::DateTime{(dt.year - 1) / 100 * 100 + 1, 1, 1};
    case Unit::Year: return db::DateTime{dt.year, 1, 1};
    case Unit::IsoYear: {
      // The start of next year's ISO year is tried first, because the last days of December can
      // already belong to it. Then this year's start is tried, and failing both the date is in the
      // previous ISO year. Comparisons use day_of so the time of day plays no part.
      db::DateTime start = iso_year_start(dt.year + 1);
      if (day_of(dt) >= start) return start;
      start = iso_year_start(dt.year);
      return day_of(dt) >= start ? start : iso_year_start(dt.year - 1);
    }
    case Unit::Quarter: return db::DateTime{dt.year, (dt.month - 1) / 3 * 3 + 1, 1};
    case Unit::Month: return db::DateTime{dt.year, dt.month, 1};
    // WW weeks start on the weekday of 1 January: day of year 10 moves back (10 - 1) % 7 = 2 days,
    // to day 8.
    case Unit::Week: return plus_whole_days(day_of(dt), -((day_of_year(dt) - 1) % 7));
    case Unit::IsoWeek: return plus_whole_days(day_of(dt), -((weekday(dt) + 6) % 7));
    // W weeks start on the 1st of the month: the 10th moves back 2 days, to the 8th.
    case Unit::MonthWeek: return plus_whole_days(day_of(dt), -((dt.day - 1) % 7));
    case Unit::Day: return day_of(dt);
    // Moves back to the preceding Sunday, or stays on a Sunday.
    case Unit::WeekStart: return plus_whole_days(day_of(dt), -weekday(dt));
    case Unit::Hour: return db::DateTime{dt.year, dt.month, dt.day, dt.hour};
    case Unit::Minute: return db::DateTime{dt.year, dt.month, dt.day, dt.hour, dt.minute};
  }
  return dt;
}

db::DateTime rounded(const db::DateTime& dt, Unit unit) {
  // Most units round by moving the date forward and then truncating.
  auto later = [&](const db::DateTime& moved) { return truncated(moved, unit); };
  switch (unit) {
    case Unit::Century: return dt.year % 100 > 50 || dt.year % 100 == 0 ? truncated(dt, unit) : later(db::DateTime{dt.year + 100, 1, 1});
    // July onward rounds up to the next 1 January.
    case Unit::Year: return dt.month >= 7 ? db::DateTime{dt.year + 1, 1, 1} : truncated(dt, unit);
    case Unit::Quarter: {
      int within = (dt.month - 1) % 3;
      // The third month of a quarter, or the 16th onward of its second month, rounds up: 16 Feb
      // gives 1 Apr, while 15 Feb gives 1 Jan.
      bool up = within == 2 || (within == 1 && dt.day >= 16);
      return up ? add_months_to(truncated(dt, unit), 3) : truncated(dt, unit);
    }
    // The 16th onward rounds up to the first of the next month.
    case Unit::Month: return dt.day >= 16 ? add_months_to(truncated(dt, unit), 1) : truncated(dt, unit);
    // Noon onward rounds up to the next day.
    case Unit::Day: return dt.hour >= 12 ? plus_whole_days(day_of(dt), 1) : day_of(dt);
    // Adds half an hour and truncates: 10:30 gives 11:00, while 10:29:59 gives 10:00.
    case Unit::Hour: return truncated(db::from_days(db::to_days(dt) + 30.0 / 1440), unit);
    // Adds half a minute and truncates, so 30 seconds and over round up.
    case Unit::Minute: return truncated(db::from_days(db::to_days(dt) + 30.0 / 86400), unit);
    // For a WeekStart model, Wednesday 13:00 plus 3.5 days is Sunday 01:00, which truncates to
    // that Sunday.
    default: return truncated(db::from_days(db::to_days(dt) + 3.5), unit);  // weeks: the nearest start
  }
}

void add_months(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  // The month count is truncated toward zero by the cast, so 1.9 months adds 1 and -1.9 subtracts
  // 1.
  result_date(ctx, add_months_to(converted_date_argument(ctx, argv[0]), static_cast<int>(number_of(argv[1]))));
}

void last_day(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Registered with one argument, so only argv[0] is checked.
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  db::DateTime dt = converted_date_argument(ctx, argv[0]);
  dt.day = days_in_month(dt.year, dt.month);
  result_date(ctx, dt);
}

// Whole months when both days are the same day of the month or both last days; otherwise the
// fraction counts 31-day months, the times of day included.
void months_between(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  db::DateTime a = converted_date_argument(ctx, argv[0]), b = converted_date_argument(ctx, argv[1]);
  // Compares calendar fields only. 31 Mar against 28 Feb of a non-leap year is 1 month, and both
  // are last days, so the result is exactly 1.
  int months = (a.year - b.year) * 12 + (a.month - b.month);
  bool both_last = a.day == days_in_month(a.year, a.month) && b.day == days_in_month(b.year, b.month);
  if (a.day == b.day || both_last) return sqlite3_result_int64(ctx, months);
  double seconds_a = a.hour * 3600 + a.minute * 60 + a.second, seconds_b = b.hour * 3600 + b.minute * 60 + b.second;
  // 15 Mar 12:00 against 1 Feb 00:00 gives 1 + (14 + 0.5) / 31 = 1.46774193548387 after tidying.
  // The result is negative when a is the earlier date.
  double fraction = ((a.day - b.day) + (seconds_a - seconds_b) / 86400.0) / 31.0;
  result_number(ctx, tidy_number(months + fraction));
}

// The weekday a name stands for (English or Portuguese, full or abbreviated), 0 Sunday.
int weekday_named(std::string name) {
  // The name is upper-cased and trailing blanks are dropped, so 'monday  ' matches.
  name = utf8_upper(name);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  static constexpr std::array<std::array<const char*, 5>, 7> kNames = {{
      {"SUNDAY", "SUN", "DOMINGO", "DOM", ""},
      {"MONDAY", "MON", "SEGUNDA-FEIRA", "SEGUNDA", "SEG"},
      {"TUESDAY", "TUE", "TERÇA-FEIRA", "TERÇA", "TER"},
      {"WEDNESDAY", "WED", "QUARTA-FEIRA", "QUARTA", "QUA"},
      {"THURSDAY", "THU", "QUINTA-FEIRA", "QUINTA", "QUI"},
      {"FRIDAY", "FRI", "SEXTA-FEIRA", "SEXTA", "SEX"},
      {"SATURDAY", "SAT", "SÁBADO", "SAB", "SÁB"},
  }};
  for (int day = 0; day < 7; ++day)
    for (const char* n : kNames[day])
      if (*n && name == n) return day;
  throw std::runtime_error("ORA-01846: not a valid day of the week");
}

void next_day(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  db::DateTime dt = converted_date_argument(ctx, argv[0]);
  int wanted = weekday_named(text_of(argv[1]));
  // A date already on the wanted weekday moves a full week ahead, so the result is always after
  // the date: Monday (1) to Friday (5) gives (5 - 1 + 7) % 7 = 4 days.
  int ahead = (wanted - weekday(dt) + 7) % 7;
  result_date(ctx, plus_whole_days(dt, ahead == 0 ? 7 : ahead));
}

// ORA_EXTRACT('YEAR' | 'MONTH' | 'DAY' | 'HOUR' | 'MINUTE' | 'SECOND', date)
void extract(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Only the date is checked for null. The field name is compared as written, in capitals, and any
  // name other than the first five yields the seconds.
  if (is_null(argv[1])) return sqlite3_result_null(ctx);
  // Unlike the other date functions here, a text is not converted with the session format.
  db::DateTime dt = date_argument(argv[1]);
  std::string field = raw_text(argv[0]);
  int value = field == "YEAR" ? dt.year : field == "MONTH" ? dt.month : field == "DAY" ? dt.day
              : field == "HOUR" ? dt.hour : field == "MINUTE" ? dt.minute : dt.second;
  sqlite3_result_int64(ctx, value);
}

// The moment a statement runs, given as SQLite's JULIANDAY('now'), which is the same for every
// call within one statement, as Oracle evaluates SYSDATE once per statement.
std::time_t statement_time(sqlite3_value* julian_day) {
  // The Julian day number of 1 January 1970 00:00 UTC.
  constexpr double kUnixEpochJulianDay = 2440587.5;
  // Rounds to whole milliseconds, then drops them by the integer division, leaving Unix seconds.
  long long milliseconds = std::llround((sqlite3_value_double(julian_day) - kUnixEpochJulianDay) * 86400000.0);
  return static_cast<std::time_t>(milliseconds / 1000);
}

db::DateTime local_date(std::time_t moment) {
  std::tm local{};
  // localtime_r applies the host's time zone. tm_year counts from 1900 and tm_mon from 0, hence
  // the corrections.
  localtime_r(&moment, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0};
}

// ORA_SYSDATE(JULIANDAY('now')): the database host's clock, in the host's time zone.
void sysdate(sqlite3_context* ctx, int, sqlite3_value** argv) { result_date(ctx, local_date(statement_time(argv[0]))); }

// Minutes east of UTC of a session TIME_ZONE of the form '+hh:mi' or '-hh:mi' ('UTC' and 'GMT'
// are 0); nullopt for the host's own zone (LOCAL, DBTIMEZONE, none set).
std::optional<int> zone_offset_minutes(std::string zone) {
  zone = utf8_upper(zone);
  // An empty TIME_ZONE, the session_nls default passed by current_date, means the host's zone.
  if (zone.empty() || zone == "LOCAL" || zone == "DBTIMEZONE") return std::nullopt;
  if (zone == "UTC" || zone == "GMT") return 0;
  int hours = 0, minutes = 0;
  char sign = zone[0];
  // Exactly six characters: a sign, two digits, a colon at index 3 and two digits. '-03:30' gives
  // -(3 * 60 + 30) = -210.
  bool form = zone.size() == 6 && (sign == '+' || sign == '-') && zone[3] == ':' &&
              std::sscanf(zone.c_str() + 1, "%2d:%2d", &hours, &minutes) == 2;
  if (!form) throw std::runtime_error("ORA-01882: timezone region not found");
  if (hours > 14) throw std::runtime_error("ORA-01874: time zone hour must be between -15 and 15");
  if (minutes > 59) throw std::runtime_error("ORA-01875: time zone minute must be between -59 and 59");
  return (sign == '-' ? -1 : 1) * (hours * 60 + minutes);
}

// ORA_CURRENT_DATE(JULIANDAY('now')): the same moment in the session's time zone (ALTER SESSION
// SET TIME_ZONE); without one, the client's zone, which is the host's.
void current_date(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::time_t moment = statement_time(argv[0]);
  auto offset = zone_offset_minutes(session_nls(ctx, "TIME_ZONE", ""));
  if (!offset) return result_date(ctx, local_date(moment));
  constexpr double kUnixEpochDay = 25569.0;  // 1 Jan 1970 counted from 30 Dec 1899
  // Shifts the UTC seconds by the offset and counts days from 30 Dec 1899. Moment 0 at '+01:00'
  // gives 3600 / 86400 + 25569, which is 1 Jan 1970 01:00.
  result_date(ctx, db::from_days(static_cast<double>(moment + *offset * 60) / 86400.0 + kUnixEpochDay));
}

// The two clock functions are not registered as deterministic; their moment comes from the
// JULIANDAY('now') argument.
constexpr Definition kFunctions[] = {
    {"ADD_MONTHS", 2, guarded<add_months>, true},
    {"LAST_DAY", 1, guarded<last_day>, true},
    {"MONTHS_BETWEEN", 2, guarded<months_between>, true},
    {"NEXT_DAY", 2, guarded<next_day>, true},
    {"ORA_EXTRACT", 2, guarded<extract>, true},
    {"ORA_SYSDATE", 1, guarded<sysdate>, false},
    {"ORA_CURRENT_DATE", 1, guarded<current_date>, false},
};

}  // namespace

// Entry points for the date forms of TRUNC and ROUND in sql_functions.cpp; an unknown model raises
// ORA-01821.
db::DateTime truncated_date(const db::DateTime& dt, const std::string& model) { return truncated(dt, unit_of(model)); }
db::DateTime rounded_date(const db::DateTime& dt, const std::string& model) { return rounded(dt, unit_of(model)); }

std::span<const Definition> date_functions() { return kFunctions; }

}  // namespace varonte::sandbox::sql
