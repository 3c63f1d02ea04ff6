#pragma once
// Short forms for declaring the fields of a service's queries, in the ERP's column types:
//   .fields = {text("DOCUMENTO", 50), decimal("SEQUENCIAL_MATERIAL", Required | Update | Where | Key),
//              date_time("DATA_SALDO")}
// Written fields ("update") unless other flags are given; decimals are high-precision (FMTBCD).
#include <string>

#include "db/field_def.h"

namespace varonte::common {

inline db::FieldDef decimal(std::string name, unsigned flags = db::Update, int precision = 38, int scale = 0) {
  return {std::move(name), db::FieldKind::FmtBcd, precision, flags, scale};
}
inline db::FieldDef text(std::string name, int size, unsigned flags = db::Update) {
  return {std::move(name), db::FieldKind::String, size, flags};
}
inline db::FieldDef date_time(std::string name, unsigned flags = db::Update) {
  return {std::move(name), db::FieldKind::DateTime, 0, flags};
}

}  // namespace varonte::common
