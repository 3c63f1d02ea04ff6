/*
 * Field forwards reads to the owning row set's current value and field definition, converting
 * through the shared value helpers with the set's regional format.
 */
#include "db/field.h"

#include "db/data_error.h"
#include "db/field_value.h"
#include "db/row_set.h"

namespace varonte::db {

const FieldDef& Field::def() const { return set_->field_defs()[index_]; }
const Value& Field::value() const { return set_->current_value(index_); }

std::string Field::as_string() const { return value_as_string(def(), value(), set_->format()); }
double Field::as_float() const { return value_as_float(def(), value(), set_->format()); }
std::int64_t Field::as_integer() const { return value_as_integer(def(), value(), set_->format()); }
Decimal Field::as_decimal() const { return value_as_decimal(def(), value(), set_->format()); }
DateTime Field::as_date_time() const { return value_as_date_time(def(), value(), set_->format()); }
bool Field::as_boolean() const { return value_as_boolean(def(), value(), set_->format()); }
// Blob reads take no regional format.
Blob Field::as_blob() const { return value_as_blob(def(), value()); }

void Field::set(const Value& v) {
  // Nested DataSet fields are rejected before any conversion; other values are converted to the
  // field's storage form and written into the current row.
  if (!is_column(def())) throw DataError("Field '" + name() + "' holds a nested row set, not a value");
  set_->set_current_value(index_, to_field_storage(def(), v, set_->format()));
}

}  // namespace varonte::db
