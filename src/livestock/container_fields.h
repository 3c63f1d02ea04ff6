#pragma once
// Field declarations of the containers (never written back: no write flags) and the binding of
// a block's parameters from a row, each value keeping its type (a null stays null).
#include <string>
#include <vector>

#include "common/field_declarations.h"
#include "db/query.h"

namespace varonte::livestock {

inline db::FieldDef number(std::string name, int precision = 38, int scale = 0) {
  return common::decimal(std::move(name), db::ReadOnly, precision, scale);
}
inline db::FieldDef required_number(std::string name) { return common::decimal(std::move(name), db::Required); }
inline db::FieldDef text(std::string name, int size) { return common::text(std::move(name), size, db::ReadOnly); }
inline db::FieldDef date_time(std::string name) { return common::date_time(std::move(name), db::ReadOnly); }

// Sets each named parameter of the block to the row's field of the same name.
inline void bind_from(db::Query& block, db::RowSet& row, const std::vector<const char*>& columns) {
  for (const char* column : columns) block.param(column).set(row[column].value());
}

}  // namespace varonte::livestock
