#pragma once
// Row operations of the fiscal handlers: those every service shares, and upper-casing a text
// field with its accented letters.
#include <string>

#include "common/row_values.h"
#include "db/query.h"
#include "db/row_set.h"

namespace varonte::fiscal {

using common::copy_when_not_null;
using common::value_of;

// The text field in upper case (accented letters included), when it is not null.
void upper_when_not_null(db::RowSet& row, const char* field);
// Deletes every row of the query (the deletions wait for the apply step).
void delete_all(db::Query& query);

}  // namespace varonte::fiscal
