/*
 * A named RowSet. copy_from takes the source's definitions and rows before reopening, then loads
 * each row unchanged and moves to the first.
 */
#include "db/memory_table.h"

namespace varonte::db {

MemoryTable::MemoryTable(std::string name, std::vector<FieldDef> fields, FormatSettings format)
    : RowSet(std::move(format)), name_(std::move(name)) {
  set_field_defs(std::move(fields));
}

void MemoryTable::copy_from(const RowSet& source) {
  close();
  set_field_defs(source.field_defs());
  auto rows = source.row_values();
  open();
  for (auto& row : rows) load_row(std::move(row));
  first();
}

}  // namespace varonte::db
