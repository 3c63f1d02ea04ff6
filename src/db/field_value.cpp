/*
 * Converts field values between the Value alternatives stored in rows and the C++ types callers
 * ask for, and brings written values into the storage of a field's kind. Each value_as_ reader
 * dispatches on the alternative it finds. The numeric readers fall back on value_as_float, so a
 * date becomes a day number and a Decimal a double before it is rounded or tested.
 * to_field_storage picks a reader by the field's kind and then trims the result to that kind's
 * storage. Failures raise ConversionError, and cannot_read and the range checks name the field.
 */
#include "db/field_value.h"

#include <cmath>
#include <fmt/format.h>

#include "db/names.h"

namespace varonte::db {
namespace {

// The array is indexed by v.index(), so its entries must stay in the order of Value's
// alternatives.
const char* type_name(const Value& v) {
  static constexpr const char* kNames[] = {"null", "integer", "float", "decimal", "text", "date-time", "bytes"};
  return kNames[v.index()];
}

[[noreturn]] void cannot_read(const FieldDef& field, const Value& v, const char* as) {
  throw ConversionError(fmt::format("Field '{}' holds {} and cannot be read as {}", field.name, type_name(v), as));
}

// Rounds to the nearest integer under the current rounding mode, which sends halves to even by
// default, so 2.5 gives 2. Results outside the std::int64_t range are refused, and a NaN fails
// both comparisons and is refused too.
std::int64_t checked_round(const FieldDef& field, double d) {
  const double rounded = std::nearbyint(d);
  if (!(rounded >= -9.2233720368547758e18 && rounded < 9.2233720368547758e18))
    throw ConversionError(fmt::format("Value {} of field '{}' is out of the integer range", d, field.name));
  return static_cast<std::int64_t>(rounded);
}

}  // namespace

std::string value_as_string(const FieldDef& field, const Value& v, const FormatSettings& fs) {
  struct Visitor {
    const FieldDef& field;
    const FormatSettings& fs;
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(std::int64_t i) const {
      if (field.kind == FieldKind::Boolean) return i ? "True" : "False";
      return std::to_string(i);
    }
    // Single gets 7 digits of precision and every other kind 15, so the float error of a stored
    // Single does not show.
    std::string operator()(double d) const { return format_float(d, fs, field.kind == FieldKind::Single ? 7 : 15); }
    std::string operator()(const Decimal& d) const { return format_decimal(d, fs); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const DateTime& dt) const {
      if (field.kind == FieldKind::Date) return format_date(dt, fs);
      if (field.kind == FieldKind::Time) return format_time(dt, fs);
      return format_date_time(dt, fs);
    }
    std::string operator()(const Blob& b) const { return std::string(b.begin(), b.end()); }
  };
  return std::visit(Visitor{field, fs}, v);
}

double value_as_float(const FieldDef& field, const Value& v, const FormatSettings& fs) {
  // Null reads as 0 and a DateTime becomes a day number through to_days. Only bytes are left for
  // cannot_read.
  if (is_null(v)) return 0;
  if (auto i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (auto d = std::get_if<double>(&v)) return *d;
  if (auto d = std::get_if<Decimal>(&v)) return d->to_double();
  if (auto s = std::get_if<std::string>(&v)) return parse_float(*s, fs);
  if (auto dt = std::get_if<DateTime>(&v)) return to_days(*dt);
  cannot_read(field, v, "a number");
}

std::int64_t value_as_integer(const FieldDef& field, const Value& v, const FormatSettings& fs) {
  if (is_null(v)) return 0;
  if (auto i = std::get_if<std::int64_t>(&v)) return *i;
  if (auto s = std::get_if<std::string>(&v)) return parse_integer(*s);
  // A Decimal is rounded to whole units before to_int. A Decimal too large for std::int64_t
  // arrives as std::out_of_range and is reported as a ConversionError naming the field.
  if (auto d = std::get_if<Decimal>(&v)) {
    try {
      return d->round(0).to_int();
    } catch (const std::out_of_range&) {
      throw ConversionError(fmt::format("Value {} of field '{}' is out of the integer range", d->text(), field.name));
    }
  }
  // Bytes are refused here. The remaining float and date-time values go through value_as_float and
  // checked_round, so 3.6 gives 4.
  if (std::holds_alternative<Blob>(v)) cannot_read(field, v, "an integer");
  return checked_round(field, value_as_float(field, v, fs));
}

Decimal value_as_decimal(const FieldDef& field, const Value& v, const FormatSettings& fs) {
  // Integers and text convert exactly. Floats and date-times pass through value_as_float, so a
  // date becomes its day number as a Decimal.
  if (is_null(v)) return Decimal();
  if (auto i = std::get_if<std::int64_t>(&v)) return Decimal::from_int(*i);
  if (auto d = std::get_if<Decimal>(&v)) return *d;
  if (auto s = std::get_if<std::string>(&v)) return parse_decimal(*s, fs);
  const double d = value_as_float(field, v, fs);
  // NaN and the infinities have no Decimal form, so they are refused before from_double.
  if (!std::isfinite(d)) throw ConversionError(fmt::format("Field '{}' holds no finite number", field.name));
  return Decimal::from_double(d);
}

DateTime value_as_date_time(const FieldDef& field, const Value& v, const FormatSettings& fs) {
  // Null is not tested here: it reaches value_as_float, which answers 0, so it reads as day 0.
  // Other numbers are read as day numbers.
  if (auto dt = std::get_if<DateTime>(&v)) return *dt;
  if (auto s = std::get_if<std::string>(&v)) return parse_date_time(*s, fs);
  if (std::holds_alternative<Blob>(v)) cannot_read(field, v, "a date-time");
  try {
    return from_days(value_as_float(field, v, fs));
  } catch (const std::out_of_range&) {
    throw ConversionError(fmt::format("Value of field '{}' is no valid date", field.name));
  }
}

bool value_as_boolean(const FieldDef& field, const Value& v, const FormatSettings& fs) {
  if (is_null(v)) return false;
  if (auto s = std::get_if<std::string>(&v)) {
    // Text must be true or false in any ASCII case; any other text, including an empty one, is
    // refused.
    if (same_name(*s, "true")) return true;
    if (same_name(*s, "false")) return false;
    throw ConversionError("'" + *s + "' is not a valid boolean value");
  }
  if (std::holds_alternative<DateTime>(v) || std::holds_alternative<Blob>(v)) cannot_read(field, v, "a boolean");
  // A number is true when it is not zero, so 0.4 is true; a Decimal is tested through to_double.
  return value_as_float(field, v, fs) != 0;
}

Blob value_as_blob(const FieldDef& field, const Value& v) {
  if (is_null(v)) return {};
  if (auto b = std::get_if<Blob>(&v)) return *b;
  // Text is copied byte for byte. Numbers and dates are refused.
  if (auto s = std::get_if<std::string>(&v)) return Blob(s->begin(), s->end());
  cannot_read(field, v, "bytes");
}

Value to_field_storage(const FieldDef& field, const Value& v, const FormatSettings& fs) {
  if (is_null(v)) return v;
  const FieldKind kind = field.kind;
  // String kinds keep text as it is, write integers as plain digits and render every other value
  // with value_as_string.
  if (is_string_kind(kind)) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    // Forcing the copy's kind to DateTime makes a date-time render with format_date_time and a
    // float with 15 digits, whatever the string kind.
    FieldDef as_text = field;
    as_text.kind = FieldKind::DateTime;  // numbers and dates keep their own rendering
    if (auto i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    return value_as_string(as_text, v, fs);
  }
  // Integer kinds take the rounding of value_as_integer; blob kinds accept bytes or text.
  if (is_integer_kind(kind)) return value_as_integer(field, v, fs);
  if (is_blob_kind(kind)) return value_as_blob(field, v);
  switch (kind) {
    // Boolean is stored as the integer 0 or 1.
    case FieldKind::Boolean: return std::int64_t{value_as_boolean(field, v, fs)};
    case FieldKind::Float: return value_as_float(field, v, fs);
    // The round trip through float drops precision to single, so 0.1 is stored as the double
    // nearest the float 0.1.
    case FieldKind::Single: return static_cast<double>(static_cast<float>(value_as_float(field, v, fs)));
    // Currency keeps four decimals, so 1.23456 is stored as 1.2346.
    case FieldKind::Currency: return value_as_decimal(field, v, fs).round(4);
    case FieldKind::Bcd:
    case FieldKind::FmtBcd: return value_as_decimal(field, v, fs);
    case FieldKind::Date: {
      DateTime dt = value_as_date_time(field, v, fs);
      // Date drops the time of day.
      return DateTime{dt.year, dt.month, dt.day};
    }
    case FieldKind::Time: {
      DateTime dt = value_as_date_time(field, v, fs);
      // Time keeps hour to millisecond and replaces the date.
      return DateTime{1899, 12, 30, dt.hour, dt.minute, dt.second, dt.millisecond};
    }
    // The remaining kinds store a full DateTime.
    default: return value_as_date_time(field, v, fs);
  }
}

}  // namespace varonte::db
