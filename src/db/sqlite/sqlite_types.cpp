/*
 * Maps SQL declared type names to ColumnInfo and back, and DateTime to its stored text and back.
 * column_from_declared_type picks a ColumnType from words in the type's base name and takes size,
 * precision and scale from the numbers in parentheses. declared_type_of goes the other way.
 * parse_date_time_text reads what date_time_text writes, and also shorter forms and forms with
 * 'T'. Small helpers advance a shared position through the text.
 */
#include <charconv>
#include <fmt/format.h>

#include "db/names.h"
#include "db/sqlite/sqlite_driver.h"

namespace varonte::db::sqlite {
namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Numbers between the parentheses of "NAME(a, b)".
void read_type_arguments(std::string_view type, int& first, int& second) {
  auto open = type.find('(');
  if (open == std::string_view::npos) return;
  std::string_view rest = type.substr(open + 1);
  // Each read skips the blanks around one number and reports whether digits were found.
  // "NUMBER(10, 2)" gives 10 and 2, and "VARCHAR(20)" sets only first to 20. A type without
  // parentheses leaves both at 0.
  auto read = [&rest](int& out) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), out);
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    return ec == std::errc();
  };
  if (read(first) && !rest.empty() && rest.front() == ',') {
    rest.remove_prefix(1);
    read(second);
  }
}

bool read_number(std::string_view text, std::size_t& pos, std::size_t digits, int& out) {
  // The field must be exactly digits characters long and fully read, so a short or partly numeric
  // field fails.
  if (pos + digits > text.size()) return false;
  auto [end, ec] = std::from_chars(text.data() + pos, text.data() + pos + digits, out);
  if (ec != std::errc() || end != text.data() + pos + digits) return false;
  pos += digits;
  return true;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

ColumnInfo column_from_declared_type(std::string name, std::string_view declared_type) {
  ColumnInfo column;
  column.name = std::move(name);
  const std::string type = upper_name(declared_type);
  // base is the text before any "(", so "NVARCHAR2(30)" is matched as "NVARCHAR2" with size 30.
  const std::string base = type.substr(0, type.find('('));
  int first = 0, second = 0;
  read_type_arguments(type, first, second);
  // The tests run in order and the first match wins. So BIGINT is Integer, LONGBLOB is Blob and
  // LONGTEXT is String.
  if (contains(base, "INT")) {
    column.type = ColumnType::Integer;
  } else if (contains(base, "NUMBER") || contains(base, "NUMERIC") || contains(base, "DEC")) {
    column.type = ColumnType::Decimal;
    column.precision = first;
    column.scale = second;
  } else if (contains(base, "REAL") || contains(base, "FLOA") || contains(base, "DOUB")) {
    column.type = ColumnType::Float;
  } else if (contains(base, "CLOB") || base == "LONG") {
    column.type = ColumnType::Memo;
  } else if (contains(base, "CHAR") || contains(base, "TEXT") || contains(base, "STRING")) {
    column.type = ColumnType::String;
    column.size = first;
  } else if (contains(base, "DATE") || contains(base, "TIME")) {
    column.type = ColumnType::DateTime;
  } else if (contains(base, "BLOB") || contains(base, "RAW")) {
    column.type = ColumnType::Blob;
  } else if (contains(base, "BOOL")) {
    column.type = ColumnType::Integer;
  }
  return column;
}

std::string declared_type_of(const ColumnInfo& column) {
  switch (column.type) {
    case ColumnType::Integer: return "INTEGER";
    case ColumnType::Float: return "FLOAT";
    case ColumnType::Decimal:
      // A precision of 0 or less gives plain NUMBER. Scale appears only when positive, so
      // precision 10 with scale 2 gives "NUMBER(10,2)" and precision 10 alone gives "NUMBER(10)".
      if (column.precision <= 0) return "NUMBER";
      return column.scale > 0 ? fmt::format("NUMBER({},{})", column.precision, column.scale)
                              : fmt::format("NUMBER({})", column.precision);
    case ColumnType::String: return column.size > 0 ? fmt::format("VARCHAR({})", column.size) : "VARCHAR";
    case ColumnType::Memo: return "CLOB";
    case ColumnType::DateTime: return "DATE";
    case ColumnType::Blob: return "BLOB";
    case ColumnType::Unknown: break;
  }
  return "";
}

std::string date_time_text(const DateTime& dt) {
  std::string text = fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", dt.year, dt.month, dt.day, dt.hour,
                                 dt.minute, dt.second);
  // Milliseconds are added only when nonzero, so whole seconds keep the shorter text.
  if (dt.millisecond != 0) text += fmt::format(".{:03}", dt.millisecond);
  return text;
}

std::optional<DateTime> parse_date_time_text(std::string_view text) {
  DateTime dt;
  dt.year = dt.month = dt.day = 0;
  std::size_t pos = 0;
  if (!read_number(text, pos, 4, dt.year) || !expect(text, pos, '-') || !read_number(text, pos, 2, dt.month) ||
      !expect(text, pos, '-') || !read_number(text, pos, 2, dt.day))
    return std::nullopt;
  if (pos < text.size()) {
    if (text[pos] != ' ' && text[pos] != 'T') return std::nullopt;
    ++pos;
    if (!read_number(text, pos, 2, dt.hour) || !expect(text, pos, ':') || !read_number(text, pos, 2, dt.minute))
      return std::nullopt;
    // Seconds are optional: after "HH:MM" the text either ends or has ':' and two digits.
    if (pos < text.size() && (!expect(text, pos, ':') || !read_number(text, pos, 2, dt.second)))
      return std::nullopt;
    if (pos < text.size()) {
      if (!expect(text, pos, '.')) return std::nullopt;
      // Up to three fraction digits are read and then scaled up. ".5" gives 500 and ".12" gives
      // 120. ".1234" gives 123, and the extra digit is skipped.
      std::size_t digits = std::min<std::size_t>(3, text.size() - pos);
      if (!read_number(text, pos, digits, dt.millisecond)) return std::nullopt;
      for (std::size_t i = digits; i < 3; ++i) dt.millisecond *= 10;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;  // beyond milliseconds
    }
  }
  // Trailing characters, or values is_valid refuses such as month 13, give nothing.
  if (pos != text.size() || !is_valid(dt)) return std::nullopt;
  return dt;
}

}  // namespace varonte::db::sqlite
