#pragma once
// A field of a row set: reads and writes the value of one column in the row set's current row
// (or in the row being edited or inserted). A Field is a small handle; it stays valid as long as
// its row set keeps its field definitions.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "db/field_def.h"
#include "db/value.h"

namespace varonte::db {

class RowSet;

class Field {
 public:
  Field(RowSet& set, std::size_t index) : set_(&set), index_(index) {}

  const FieldDef& def() const;
  const std::string& name() const { return def().name; }
  FieldKind kind() const { return def().kind; }
  std::size_t index() const { return index_; }
  // The nested row set of a DataSet field; null for the other kinds.
  const std::shared_ptr<RowSet>& nested() const { return def().nested; }

  const Value& value() const;
  bool is_null() const { return db::is_null(value()); }
  std::string as_string() const;  // regional text, "" for null
  double as_float() const;
  std::int64_t as_integer() const;
  Decimal as_decimal() const;
  DateTime as_date_time() const;
  bool as_boolean() const;
  Blob as_blob() const;

  // Writing needs the row set in edit or insert mode; the value is converted to the field's kind.
  // A DataSet field takes no value (DataError).
  void set(const Value& v);
  void clear() { set(Value{}); }
  void set_string(std::string_view s) { set(std::string(s)); }
  void set_float(double d) { set(d); }
  void set_integer(std::int64_t i) { set(i); }
  void set_decimal(const Decimal& d) { set(d); }
  void set_date_time(const DateTime& dt) { set(dt); }
  void set_boolean(bool b) { set(std::int64_t{b}); }
  void set_blob(Blob b) { set(std::move(b)); }

 private:
  RowSet* set_;
  std::size_t index_;
};

}  // namespace varonte::db
