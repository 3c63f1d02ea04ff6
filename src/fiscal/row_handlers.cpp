/*
 * Row helpers: upper-casing a non-null text field, and emptying a query by removing its first row
 * until none remain.
 */
#include "fiscal/row_handlers.h"

#include "fiscal/fiscal_values.h"

namespace varonte::fiscal {

void upper_when_not_null(db::RowSet& row, const char* field) {
  db::Field text = row[field];
  if (!text.is_null()) text.set_string(upper_text(text.as_string()));
}


void delete_all(db::Query& query) {
  while (!query.is_empty()) {
    query.first();
    query.remove();
  }
}

}  // namespace varonte::fiscal
