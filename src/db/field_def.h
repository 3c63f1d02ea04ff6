#pragma once
// Field declarations: kind, size, flags and origin label of one column of a row set.
#include <memory>
#include <string>
#include <string_view>

#include "db/driver.h"

namespace varonte::db {

class RowSet;

// Kinds of fields. Storage by kind: the string kinds hold text, the integer kinds and Boolean
// an integer (0/1 for Boolean), Float/Single a double, Currency/Bcd/FmtBcd an exact Decimal
// (Currency rounded to four decimals), the date and time kinds a DateTime (Date without time,
// Time on 30 Dec 1899), the binary kinds bytes. FixedChar, FixedWideChar, OraBlob and OraClob
// exist so that row sets can hold such columns; the JSON conversion refuses them. A DataSet
// field holds no value of its own: it refers to a nested row set and is never a column.
enum class FieldKind {
  String, Memo, WideString, WideMemo, FixedChar, FixedWideChar,
  Boolean, SmallInt, ShortInt, Integer, LargeInt,
  Float, Single, Currency, Bcd, FmtBcd,
  Date, Time, TimeStamp, DateTime,
  Blob, Graphic, Stream, OraBlob, OraClob,
  DataSet,
};

// Field flags. Required: posting a row with this field null fails. Write flags: Update (the
// column is written), Where (the column may locate the row), Key (the column locates the row).
// A field without write flags is read only.
enum FieldFlag : unsigned { ReadOnly = 0, Required = 1, Update = 2, Where = 4, Key = 8 };

struct FieldDef {
  std::string name;               // also the column written for the field
  FieldKind kind = FieldKind::String;
  int size = 0;                   // characters of a string field; digits (precision) of a decimal
  unsigned flags = ReadOnly;      // FieldFlag values joined with |
  int scale = 0;                  // decimals of a decimal field
  std::string origin{};           // origin label, e.g. "Boolean", "Integer", "JSONObject"
  std::shared_ptr<RowSet> nested{};  // the nested row set of a DataSet field

  bool has(FieldFlag flag) const { return (flags & flag) != 0; }
};

bool is_string_kind(FieldKind kind);   // String, Memo, WideString, WideMemo, FixedChar, FixedWideChar, OraClob
bool is_integer_kind(FieldKind kind);  // SmallInt, ShortInt, Integer, LargeInt
bool is_blob_kind(FieldKind kind);     // Blob, Graphic, Stream, OraBlob
bool is_date_time_kind(FieldKind kind);  // Date, Time, TimeStamp, DateTime
bool is_column(const FieldDef& field);   // every field but a nested DataSet field
std::string_view kind_name(FieldKind kind);  // "FmtBcd", "DateTime", ...

// The field a result column gives when a query declares no fields: Integer -> LargeInt,
// Float -> Float, Decimal -> FmtBcd (precision and scale kept), String -> String (size kept),
// Memo -> Memo, DateTime -> DateTime, Blob -> Blob, Unknown -> String. Every such field is
// written and may locate the row (Update | Where); a primary-key column is also Key.
FieldDef field_from_column(const ColumnInfo& column);

// The column a field is published as (in-memory tables in the local SQL database).
ColumnInfo column_from_field(const FieldDef& field);

}  // namespace varonte::db
