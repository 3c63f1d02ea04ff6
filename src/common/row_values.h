#pragma once
// Small pieces the integration services share when they write rows: filling a row from the
// request body, the integration identifier as text, the current date and the values of a
// lookup's current row.
#include <string>
#include <string_view>

#include "common/field_declarations.h"
#include "db/row_set.h"
#include "db/value.h"
#include "json/value.h"

namespace varonte::common {

// Fills the current row (a new one on an empty set) from the body and posts it. Without a body
// the conversion fails with "JSON Value Uninformed.".
void fill_row(db::RowSet& row, const json::Value* body);

// A key field as integer text ("1000"), the form of the integration identifiers.
std::string integer_text(const db::Field& field);

// The current local date, without time.
db::DateTime today();

// Sets `target` to the value of `source` when `source` is not null.
void copy_when_not_null(db::RowSet& row, const char* source, const char* target);

// The current row's value of a field, or null (empty text) when the set is closed or has no rows.
db::Value value_of(db::RowSet& set, const char* field);
std::string text_of(db::RowSet& set, const char* field);

// Without leading and trailing blanks.
std::string trimmed(std::string_view text);

}  // namespace varonte::common
