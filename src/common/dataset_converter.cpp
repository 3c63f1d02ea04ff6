/*
 * Turns the rows of a db::RowSet into JSON objects keyed by lower-cased field names. The converter
 * resolves its source and builds the keys once per conversion. row_object then maps each field by
 * kind through field_value, and goes through nested_value for DataSet fields, which converts the
 * nested set with a second converter. AsJSONArray walks all rows under a CursorKeeper, which puts
 * the caller's cursor back when the function ends, also after an exception.
 */
#include "common/dataset_converter.h"

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "common/iso_date_time.h"
#include "db/names.h"

namespace varonte::common {
namespace {

// Strips blanks at both ends so a label like " Integer " still matches; an all-blank label becomes
// empty and falls to Unknown.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Pattern "0.00##": at least two and at most four decimals, the regional separator, no grouping.
std::string currency_text(const db::Decimal& value, char decimal_separator) {
  // Rounding to four places first keeps the fraction at no more than four digits; if the text is
  // "12.5", the fraction "5" is padded to "50" and the result is "12,50" with a comma separator.
  std::string text = value.round(4).text();
  std::size_t point = text.find('.');
  // A value without a point gets an empty fraction, padded to "00" below, so "7" becomes "7,00".
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  if (point != std::string::npos) text.erase(point);
  if (fraction.size() < 2) fraction.append(2 - fraction.size(), '0');
  return text + decimal_separator + fraction;
}

json::Value bytes_array(const db::Blob& bytes) {
  std::vector<json::Value> items;
  items.reserve(bytes.size());
  for (std::uint8_t b : bytes) items.push_back(json::Value::number(std::int64_t{b}));
  return json::Value::array(std::move(items));
}

json::Value field_value(const db::Field& field, const std::string& key, char decimal_separator) {
  using db::FieldKind;
  // Read once up front, but only Currency, Bcd/FmtBcd and the date and time kinds test it; the
  // other kinds take whatever their accessor returns for a null field.
  const bool null = field.is_null();
  switch (field.kind()) {
    case FieldKind::String:
    case FieldKind::Memo:
    case FieldKind::WideString:
    case FieldKind::WideMemo: return json::Value::string(field.as_string());
    case FieldKind::SmallInt:
    case FieldKind::ShortInt:
    case FieldKind::Integer:
    case FieldKind::LargeInt: return json::Value::number(field.as_integer());
    case FieldKind::Boolean:
      // The origin label decides: "Integer" writes the number, and any other label, including an
      // empty one, writes true/false.
      if (BooleanFieldToType(field.def().origin) == BooleanFieldType::Integer)
        return json::Value::number(field.as_integer());
      return BooleanToJSON(field.as_boolean());
    case FieldKind::Float:
    case FieldKind::Single: return json::Value::number(field.as_float());
    case FieldKind::Currency:
      return null ? json::Value::null() : json::Value::string(currency_text(field.as_decimal(), decimal_separator));
    case FieldKind::Bcd:
    // Written through to_double, so the member is a JSON number, unlike Currency, which is written
    // as text.
    case FieldKind::FmtBcd: return null ? json::Value::null() : json::Value::number(field.as_decimal().to_double());
    case FieldKind::Date: return null ? json::Value::null() : json::Value::string(DateToISODate(field.as_date_time()));
    case FieldKind::Time:
    case FieldKind::TimeStamp:
      return null ? json::Value::null() : json::Value::string(TimeToISOTime(field.as_date_time()));
    case FieldKind::DateTime:
      return null ? json::Value::null() : json::Value::string(DateTimeToISOTimeStamp(field.as_date_time()));
    case FieldKind::Blob:
    case FieldKind::Graphic:
    case FieldKind::Stream: return bytes_array(field.as_blob());
    // Any kind not listed above stops the whole conversion, with the field's key in the message.
    default: throw ConverterError("Cannot find type for field \"" + key + "\"");
  }
}

// The member of a nested DataSet field; nothing when its origin label names no JSON form.
std::optional<json::Value> nested_value(const db::Field& field) {
  const DataSetFieldType type = DataSetFieldToType(field.def().origin);
  // An unlabelled field gives nullopt, so row_object leaves its key out; a labelled field without
  // a nested set still gets a null member.
  if (type == DataSetFieldType::Unknown) return std::nullopt;
  if (!field.nested()) return json::Value::null();
  // A separate converter borrows the nested set; AsJSONArray restores the nested cursor
  // afterwards, and AsJSONObject reads the nested current row.
  TDataSetConverter nested = TDataSetConverter::New();
  nested.Source(*field.nested());
  return type == DataSetFieldType::JSONObject ? nested.AsJSONObject() : nested.AsJSONArray();
}

// Fields are read by position, so keys must come from this same set's field_defs in the same
// order; the decimal separator for Currency text comes from the set's format.
json::Value row_object(db::RowSet& set, const std::vector<std::string>& keys) {
  std::vector<json::Member> members;
  members.reserve(keys.size());
  const char separator = set.format().decimal_separator;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const db::Field field = set.field(i);
    if (field.kind() != db::FieldKind::DataSet) {
      members.emplace_back(keys[i], field_value(field, keys[i], separator));
    } else if (auto nested = nested_value(field)) {
      members.emplace_back(keys[i], std::move(*nested));
    }
  }
  return json::Value::object(std::move(members));
}

std::vector<std::string> keys_of(const db::RowSet& set) {
  std::vector<std::string> keys;
  keys.reserve(set.field_count());
  // json_key lowers only the ASCII letters A to Z; other characters, accented ones included, stay
  // as they are.
  for (const db::FieldDef& def : set.field_defs()) keys.push_back(json_key(def.name));
  return keys;
}

// Puts the cursor back on the row it was on, also when the conversion fails.
class CursorKeeper {
 public:
  explicit CursorKeeper(db::RowSet& set) : set_(set), bookmark_(set.bookmark()) {}
  ~CursorKeeper() {
    try {
      // The cursor jumps back only while the bookmark still refers to a row; any failure while
      // moving is swallowed, because a throwing destructor during unwinding would end the program.
      if (set_.bookmark_valid(bookmark_)) set_.go_to(bookmark_);
    } catch (...) {  // a row left in edit mode by a failure cannot be left; the set stays where it is
    }
  }
  CursorKeeper(const CursorKeeper&) = delete;
  CursorKeeper& operator=(const CursorKeeper&) = delete;

 private:
  db::RowSet& set_;
  db::Bookmark bookmark_;
};

}  // namespace

std::string json_key(const std::string& field_name) {
  std::string key = field_name;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

TDataSetConverter& TDataSetConverter::Source(db::RowSet& data_set) {
  // Dropping any owned set first means that switching to a borrowed source releases the set owned
  // before.
  owned_.reset();
  source_ = &data_set;
  return *this;
}

TDataSetConverter& TDataSetConverter::Source(std::unique_ptr<db::RowSet> data_set) {
  owned_ = std::move(data_set);
  // The raw pointer follows the owned set, so source() works the same way for both forms.
  source_ = owned_.get();
  return *this;
}

db::RowSet& TDataSetConverter::source() {
  if (!source_) throw ConverterError("DataSet Uninformed.");
  return *source_;
}

json::Value TDataSetConverter::AsJSONObject() {
  db::RowSet& set = source();
  // An empty set gives null rather than an empty object; nested JSONObject fields inherit this.
  if (set.is_empty()) return json::Value::null();
  return row_object(set, keys_of(set));
}

json::Value TDataSetConverter::AsJSONArray() {
  db::RowSet& set = source();
  // An empty set gives null, not [], which is why dataset_transport maps null back to an empty
  // rows array.
  if (set.is_empty()) return json::Value::null();
  const std::vector<std::string> keys = keys_of(set);
  std::vector<json::Value> rows;
  rows.reserve(set.record_count());
  // Created only after the emptiness check, so the bookmark is taken on a set that has rows; the
  // loop runs the cursor to eof, and the keeper moves it back when the function returns.
  CursorKeeper keeper(set);
  for (set.first(); !set.eof(); set.next()) rows.push_back(row_object(set, keys));
  return json::Value::array(std::move(rows));
}

BooleanFieldType BooleanFieldToType(std::string_view origin) {
  origin = trimmed(origin);
  // Both labels are matched on the trimmed text through db::same_name; anything else is Unknown.
  if (db::same_name(origin, "Boolean")) return BooleanFieldType::Boolean;
  if (db::same_name(origin, "Integer")) return BooleanFieldType::Integer;
  return BooleanFieldType::Unknown;
}

json::Value BooleanToJSON(bool value) { return json::Value::boolean(value); }

DataSetFieldType DataSetFieldToType(std::string_view origin) {
  origin = trimmed(origin);
  if (db::same_name(origin, "JSONObject")) return DataSetFieldType::JSONObject;
  if (db::same_name(origin, "JSONArray")) return DataSetFieldType::JSONArray;
  return DataSetFieldType::Unknown;
}

}  // namespace varonte::common
