#pragma once
// Conversions between the values fields store and the types callers read and write. Reading
// converts whatever is stored (a null reads as "", 0, false, 30 Dec 1899 or no bytes); writing
// converts to the storage of the field's kind (see FieldKind). Text is read and written with the
// regional settings. Errors are ConversionError naming the field.
#include "db/field_def.h"
#include "db/regional.h"

namespace varonte::db {

// Numbers: the general format ("1,5" with a comma separator); integers as digits; Boolean as
// "True"/"False"; Date as short date, Time as long time, other date kinds by format_date_time;
// bytes as they are.
std::string value_as_string(const FieldDef& field, const Value& v, const FormatSettings& fs);
double value_as_float(const FieldDef& field, const Value& v, const FormatSettings& fs);  // dates as day numbers
std::int64_t value_as_integer(const FieldDef& field, const Value& v, const FormatSettings& fs);  // rounds to nearest
Decimal value_as_decimal(const FieldDef& field, const Value& v, const FormatSettings& fs);
DateTime value_as_date_time(const FieldDef& field, const Value& v, const FormatSettings& fs);
bool value_as_boolean(const FieldDef& field, const Value& v, const FormatSettings& fs);
Blob value_as_blob(const FieldDef& field, const Value& v);

// The value converted to the storage of the field's kind; null stays null.
Value to_field_storage(const FieldDef& field, const Value& v, const FormatSettings& fs);

}  // namespace varonte::db
