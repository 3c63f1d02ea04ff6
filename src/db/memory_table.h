#pragma once
// An in-memory table: a named row set that lives only in the module. It is filled by appends or
// by copy_from, and LocalSql publishes it to the local SQL database under its name.
#include <string>
#include <vector>

#include "db/row_set.h"

namespace varonte::db {

class MemoryTable : public RowSet {
 public:
  explicit MemoryTable(std::string name, std::vector<FieldDef> fields = {}, FormatSettings format = {});
  const std::string& name() const { return name_; }

  // Closes the table, takes the field definitions and all rows of the source (in order, as plain
  // rows without pending changes) and opens it on its first row. The source stays as it is.
  void copy_from(const RowSet& source);

 private:
  std::string name_;
};

}  // namespace varonte::db
