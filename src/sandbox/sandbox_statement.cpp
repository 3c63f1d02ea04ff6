/*
 * Keeps binds by name until execute runs the statement through its connection and stores the whole
 * result. A 1-based cursor then walks the stored rows.
 */
#include "sandbox/sandbox_statement.h"

#include "db/names.h"
#include "sandbox/sandbox_connection.h"

namespace varonte::sandbox {

void SandboxStatement::bind(std::string_view name, const db::Value& value) {
  // A name already bound, matched without regard to case, gets the new value instead of a second
  // entry.
  for (auto& [bound, v] : binds_)
    if (db::same_name(bound, name)) {
      v = value;
      return;
    }
  binds_.emplace_back(std::string(name), value);
}

void SandboxStatement::execute() {
  // Cleared first, so that if run throws, no rows from the previous execution remain.
  result_ = {};
  row_ = 0;
  result_ = connection_.run(sql_, binds_, true);
}

bool SandboxStatement::next() {
  if (row_ >= result_.rows.size()) {
    // Past the end, row_ becomes size + 1; for example, 3 with two rows, so value() then fails
    // with ORA-01002.
    row_ = result_.rows.size() + 1;
    return false;
  }
  ++row_;
  return true;
}

db::Value SandboxStatement::value(std::size_t column) const {
  if (row_ == 0 || row_ > result_.rows.size() || column >= result_.columns.size())
    throw db::DatabaseError("ORA-01002: fetch out of sequence", 1002);
  return result_.rows[row_ - 1][column];
}

}  // namespace varonte::sandbox
