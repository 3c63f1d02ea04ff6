/*
 * Groups field kinds into families and maps between field definitions and the driver's column
 * descriptions in both directions.
 */
#include "db/field_def.h"

namespace varonte::db {

bool is_string_kind(FieldKind kind) {
  switch (kind) {
    case FieldKind::String: case FieldKind::Memo: case FieldKind::WideString: case FieldKind::WideMemo:
    // OraClob counts as text here and as long text in column_from_field.
    case FieldKind::FixedChar: case FieldKind::FixedWideChar: case FieldKind::OraClob: return true;
    default: return false;
  }
}

bool is_integer_kind(FieldKind kind) {
  return kind == FieldKind::SmallInt || kind == FieldKind::ShortInt || kind == FieldKind::Integer ||
         kind == FieldKind::LargeInt;
}

bool is_blob_kind(FieldKind kind) {
  return kind == FieldKind::Blob || kind == FieldKind::Graphic || kind == FieldKind::Stream ||
         kind == FieldKind::OraBlob;
}

bool is_date_time_kind(FieldKind kind) {
  return kind == FieldKind::Date || kind == FieldKind::Time || kind == FieldKind::TimeStamp ||
         kind == FieldKind::DateTime;
}

bool is_column(const FieldDef& field) { return field.kind != FieldKind::DataSet; }

std::string_view kind_name(FieldKind kind) {
  // The kind's integer value indexes this array, so its order has to match the declaration order
  // of FieldKind.
  static constexpr std::string_view kNames[] = {
      "String", "Memo", "WideString", "WideMemo", "FixedChar", "FixedWideChar",
      "Boolean", "SmallInt", "ShortInt", "Integer", "LargeInt",
      "Float", "Single", "Currency", "Bcd", "FmtBcd",
      "Date", "Time", "TimeStamp", "DateTime",
      "Blob", "Graphic", "Stream", "OraBlob", "OraClob", "DataSet"};
  return kNames[static_cast<int>(kind)];
}

FieldDef field_from_column(const ColumnInfo& column) {
  // Every column starts as a String field with the Update and Where flags; Key is added only when
  // the driver marks the column as part of the primary key.
  FieldDef field{column.name, FieldKind::String, 0, Update | Where};
  if (column.key) field.flags |= Key;
  switch (column.type) {
    // All integer columns become LargeInt, so converting back gives Integer but narrower kinds are
    // not restored.
    case ColumnType::Integer: field.kind = FieldKind::LargeInt; break;
    case ColumnType::Float: field.kind = FieldKind::Float; break;
    case ColumnType::Decimal:
      // Precision and scale go into size and scale, e.g. a column of precision 12 and scale 2
      // gives FmtBcd with size 12 and scale 2.
      field.kind = FieldKind::FmtBcd;
      field.size = column.precision;
      field.scale = column.scale;
      break;
    case ColumnType::Memo: field.kind = FieldKind::Memo; break;
    case ColumnType::DateTime: field.kind = FieldKind::DateTime; break;
    case ColumnType::Blob: field.kind = FieldKind::Blob; break;
    case ColumnType::String:
    // Unknown columns are read as strings of the reported size.
    case ColumnType::Unknown: field.size = column.size; break;
  }
  return field;
}

ColumnInfo column_from_field(const FieldDef& field) {
  ColumnInfo column;
  column.name = field.name;
  if (is_string_kind(field.kind)) {
    const bool long_text = field.kind == FieldKind::Memo || field.kind == FieldKind::WideMemo ||
                           field.kind == FieldKind::OraClob;
    column.type = long_text ? ColumnType::Memo : ColumnType::String;
    // Long text carries no size; e.g. a Memo field gives a Memo column of size 0.
    column.size = long_text ? 0 : field.size;
  } else if (is_integer_kind(field.kind) || field.kind == FieldKind::Boolean) {
    // Boolean becomes an integer column, matching Field::set_boolean, which writes the integer 0
    // or 1.
    column.type = ColumnType::Integer;
  } else if (field.kind == FieldKind::Float || field.kind == FieldKind::Single) {
    column.type = ColumnType::Float;
  } else if (is_date_time_kind(field.kind)) {
    column.type = ColumnType::DateTime;
  } else if (is_blob_kind(field.kind)) {
    column.type = ColumnType::Blob;
  } else {
    // Currency, Bcd and FmtBcd land here, with the field size as precision.
    column.type = ColumnType::Decimal;
    column.precision = field.size;
    // Currency always gets scale 4, whatever the field's own scale.
    column.scale = field.kind == FieldKind::Currency ? 4 : field.scale;
  }
  return column;
}

}  // namespace varonte::db
