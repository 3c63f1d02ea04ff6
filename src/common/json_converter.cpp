/*
 * Copies JSON objects into the rows of a db::RowSet, field by field. ToDataSet and ToRecord choose
 * append or edit through record_mode_. array_to_rows walks arrays and counts positions,
 * object_to_row opens, fills and posts one row, and store converts one member by field kind.
 * Nested row sets are filled by a fresh converter per member. Any failure while storing a member
 * is rethrown as a ConverterError naming the member's text and key.
 */
#include "common/json_converter.h"

#include "common/dataset_converter.h"
#include "common/iso_date_time.h"
#include "db/names.h"
#include "db/regional.h"

namespace varonte::common {
namespace {

[[noreturn]] void refuse() { throw ConverterError("value of an unsupported kind"); }

const json::Value& json_number(const json::Value& value) {
  if (!value.is_number()) throw ConverterError(value.text() + " is not a JSON number");
  return value;
}

// Parsed from the number's own text, so digits beyond double precision are kept.
db::Decimal decimal_of(const json::Value& value) { return db::Decimal::parse(json_number(value).number_text()); }

db::Blob bytes_of(const json::Value& value) {
  if (!value.is_array()) throw ConverterError("bytes must be an array of numbers");
  db::Blob bytes;
  bytes.reserve(value.items().size());
  for (const json::Value& item : value.items()) {
    const std::int64_t b = db::parse_integer(json_number(item).number_text());
    // For [0, 255, 256], the first two bytes are taken and 256 fails the whole member.
    if (b < 0 || b > 255) throw ConverterError("a byte must be from 0 to 255");
    bytes.push_back(static_cast<std::uint8_t>(b));
  }
  return bytes;
}

// true/false, the words "true"/"false" in any case, or a number (0 is false).
std::optional<bool> boolean_of(const json::Value& value) {
  if (value.is_boolean()) return value.as_boolean();
  const std::string text = value.text();
  if (db::same_name(text, "true")) return true;
  if (db::same_name(text, "false")) return false;
  // Read with neutral format settings, so "0" gives false and "2.5" true whatever the regional
  // settings are. Anything else gives no value, and the field is left unchanged.
  if (auto number = db::try_parse_float(text, db::FormatSettings::neutral())) return *number != 0;
  return std::nullopt;
}

void store(db::Field field, const json::Value& value) {
  using db::FieldKind;
  if (value.is_null()) {
    // These kinds are not cleared, so null is refused and reported as an invalid value for the
    // member.
    if (field.kind() == FieldKind::FixedChar || field.kind() == FieldKind::FixedWideChar ||
        field.kind() == FieldKind::OraBlob || field.kind() == FieldKind::OraClob)
      refuse();
    return field.clear();
  }
  switch (field.kind()) {
    case FieldKind::String:
    case FieldKind::Memo:
    case FieldKind::WideString:
    case FieldKind::WideMemo: return field.set_string(value.text());
    case FieldKind::SmallInt:
    case FieldKind::ShortInt:
    case FieldKind::Integer:
    // A text that is not an integer stores 0 rather than failing; "abc" gives 0.
    case FieldKind::LargeInt: return field.set_integer(db::parse_integer_or_zero(value.text()));
    case FieldKind::Boolean:
      if (auto b = boolean_of(value)) field.set_boolean(*b);
      return;
    case FieldKind::Float:
    case FieldKind::Single: return field.set_float(json_number(value).as_double());
    case FieldKind::Currency: return field.set_decimal(decimal_of(value).round(4));
    case FieldKind::Bcd:
    case FieldKind::FmtBcd: return field.set_decimal(decimal_of(value));
    case FieldKind::Date: return field.set_date_time(ISODateToDate(value.text()));
    case FieldKind::Time:
    case FieldKind::TimeStamp: return field.set_date_time(ISOTimeToTime(value.text()));
    case FieldKind::DateTime: return field.set_date_time(ISOTimeStampToDateTime(value.text()));
    case FieldKind::Blob:
    case FieldKind::Graphic:
    case FieldKind::Stream: return field.set_blob(bytes_of(value));
    default: refuse();
  }
}

void remove_all_rows(db::RowSet& set) {
  // A pending edit or insert is cancelled first, so that only posted rows remain to be removed.
  set.cancel();
  while (!set.is_empty()) set.remove();
}

void store_nested(const db::Field& field, DataSetFieldType type, const json::Value& value) {
  if (!field.nested()) throw ConverterError("the field has no nested row set");
  db::RowSet& nested = *field.nested();
  if (type == DataSetFieldType::JSONObject) {
    if (value.is_null()) return;
    if (!value.is_object()) throw ConverterError(value.text() + " is not a JSON object");
    // A fresh converter gives the nested fill its own source and mode; ToRecord edits the nested
    // set's current row.
    TJSONConverter::New().Source(value).ToRecord(nested);
    return;
  }
  if (!value.is_null() && !value.is_array()) throw ConverterError(value.text() + " is not a JSON array");
  // Null still empties an array member's rows; only an array refills them.
  remove_all_rows(nested);
  if (value.is_array()) TJSONConverter::New().Source(value).ToDataSet(nested);
}

}  // namespace

TJSONConverter& TJSONConverter::Source(const json::Value& object_or_array) {
  // owned_ is dropped because source() prefers owned_ over borrowed_.
  owned_.reset();
  borrowed_ = &object_or_array;
  return *this;
}

TJSONConverter& TJSONConverter::Source(json::Value&& object_or_array) {
  owned_ = std::move(object_or_array);
  borrowed_ = nullptr;
  return *this;
}

const json::Value& TJSONConverter::source() const {
  const json::Value* json = owned_ ? &*owned_ : borrowed_;
  // Scalar sources also count as missing; a JSON number source throws the same message.
  if (!json || !(json->is_object() || json->is_array())) throw ConverterError("JSON Value Uninformed.");
  return *json;
}

void TJSONConverter::ToDataSet(db::RowSet& data_set) {
  const json::Value& json = source();
  record_mode_ = false;
  std::size_t position = 0;
  if (json.is_array()) array_to_rows(json, data_set, position);
  else object_to_row(json, data_set, 0);
}

void TJSONConverter::ToRecord(db::RowSet& data_set) {
  const json::Value& json = source();
  record_mode_ = true;
  struct Reset {
    bool& flag;
    // The converter leaves record mode after ToRecord, whether it returns or throws.
    ~Reset() { flag = false; }
  } reset{record_mode_};
  std::size_t position = 0;
  if (json.is_array()) array_to_rows(json, data_set, position);
  else object_to_row(json, data_set, 0);
}

void TJSONConverter::array_to_rows(const json::Value& array, db::RowSet& set, std::size_t& position) const {
  for (const json::Value& element : array.items()) {
    if (element.is_array()) {
      array_to_rows(element, set, position);
    } else if (element.is_object()) {
      // The position rises only once the set has rows. In record mode over three existing rows,
      // the three objects of an array go to positions 1, 2 and 3. On an empty set the first object
      // keeps position 0. In append mode the position is unused.
      if (!set.is_empty()) ++position;
      object_to_row(element, set, position);
    }
  }
}

void TJSONConverter::object_to_row(const json::Value& object, db::RowSet& set, std::size_t position) const {
  if (record_mode_) {
    // At position 0, or on a set of one row, the current row is edited without moving.
    if (position > 0 && set.record_count() > 1) set.move_to(position);
    set.edit();
  } else {
    set.append();
  }
  for (std::size_t i = 0; i < set.field_count(); ++i) {
    db::Field field = set.field(i);
    const std::string key = json_key(field.name());
    const json::Value* member = object.find(key);
    if (!member) continue;
    const bool nested = field.kind() == db::FieldKind::DataSet;
    // Nested fields need a "JSONObject" or "JSONArray" origin label; others are skipped.
    const DataSetFieldType nested_type = nested ? DataSetFieldToType(field.def().origin) : DataSetFieldType::Unknown;
    if (nested && nested_type == DataSetFieldType::Unknown) continue;
    try {
      if (nested) store_nested(field, nested_type, *member);
      else store(field, *member);
    } catch (const std::exception&) {
      // The original error's text is replaced by this message. Because post below is not reached,
      // the row stays in edit or insert mode.
      throw ConverterError("Valor [" + member->text() + "] inválido para o campo [" + key + "]");
    }
  }
  // The row is posted only after every member is stored, so the before-post handler sees the
  // complete row.
  set.post();
}

}  // namespace varonte::common
