#pragma once
// An ordered set of rows with named, typed fields, a cursor and the states browse, edit and
// insert. Changes are kept as cached changes (inserted, modified, deleted rows with the values
// they had when read) until they are applied (Query) or accepted (commit_updates).
//
//   set.first();
//   while (!set.eof()) { use(set["CODIGO"].as_integer()); set.next(); }
//   set.append(); set["CODIGO"].set_integer(1); set.post();   // after_insert, before_post run
//   set.edit(); set["NOME"].set_string("x"); set.post();
//
// Posting checks required fields after before_post: "Field 'NAME' must have a value".
// Moving the cursor while a row is being edited or inserted posts it first.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "db/data_error.h"
#include "db/field.h"
#include "db/regional.h"

namespace varonte::db {

enum class RowState { Browse, Edit, Insert };
using Bookmark = std::uint64_t;  // identifies a row while it is in the set; 0 is no row

class RowSet {
 public:
  explicit RowSet(FormatSettings format = {}) : format_(std::move(format)) {}
  virtual ~RowSet() = default;
  RowSet(const RowSet&) = delete;
  RowSet& operator=(const RowSet&) = delete;

  const FormatSettings& format() const { return format_; }

  // Fields, in declaration order. Names are matched without regard to case.
  const std::vector<FieldDef>& field_defs() const { return fields_; }
  void set_field_defs(std::vector<FieldDef> defs);  // the set must be closed
  std::size_t field_count() const { return fields_.size(); }
  Field field(std::size_t index);
  Field field(std::string_view name);  // throws DataError "Field 'X' not found"
  Field operator[](std::string_view name) { return field(name); }
  std::optional<Field> find_field(std::string_view name);

  // A closed set holds no rows; opening an empty set makes it ready for appends.
  bool active() const { return active_; }
  virtual void open();
  virtual void close();

  // Cursor. Loops read: first(); while (!eof()) { ...; next(); }
  bool is_empty() const { return rows_.empty(); }
  std::size_t record_count() const { return rows_.size(); }
  std::size_t recno() const;  // position of the current row from 1; 0 when empty
  void first();
  void last();
  void next();
  void prior();
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  void move_to(std::size_t recno);  // throws DataError when out of range
  Bookmark bookmark() const;
  bool bookmark_valid(Bookmark b) const;
  void go_to(Bookmark b);  // throws DataError when the row is gone

  // Row operations.
  RowState state() const { return state_; }
  void append();  // new row at the end
  void insert();  // new row before the current one
  void edit();    // on an empty set: insert()
  void post();
  void cancel();
  void remove();  // deletes the current row
  std::function<void(RowSet&)> after_insert;
  std::function<void(RowSet&)> before_post;

  // Cached changes: accept them all as they are now (the "as read" values become the current).
  bool updates_pending() const;
  void commit_updates();

  // Field access of the current row, used by Field.
  const Value& current_value(std::size_t index) const;
  void set_current_value(std::size_t index, Value v);

  // The field values of every row, in order.
  std::vector<std::vector<Value>> row_values() const;

  // Grows with every change of rows or fields; lets copies know they are out of date.
  std::uint64_t version() const { return version_; }

 protected:
  enum class Change { None, Inserted, Modified, Deleted };
  struct Row {
    Bookmark id = 0;
    std::vector<Value> values{};    // the fields, then the extra columns
    std::vector<Value> original{};  // values as read, kept once the row is modified or deleted
    Change change = Change::None;
    std::uint64_t change_order = 0;
    const std::vector<Value>& as_read() const { return original.empty() ? values : original; }
  };

  // Columns kept in every row beyond the fields, not visible as fields (e.g. key columns a query
  // selects without declaring them).
  void set_extra_columns(std::vector<FieldDef> columns) { extra_columns_ = std::move(columns); }
  const std::vector<FieldDef>& extra_columns() const { return extra_columns_; }

  void load_row(std::vector<Value> values);  // a row as read (fields, then extra columns)
  // Hands each changed row to `write` in the order of the changes; a row it writes (true) is
  // accepted, a row it fails (false) stays pending. Returns the number of failed rows.
  int write_pending(const std::function<bool(const Row&)>& write, bool stop_at_first_failure);
  void check_browse_mode();       // posts a row being edited or inserted

 private:
  Row* current_row();
  void set_cursor(std::size_t index);
  void check_active() const;

  FormatSettings format_;
  std::vector<FieldDef> fields_;
  std::vector<FieldDef> extra_columns_;
  std::vector<Row> rows_;
  std::vector<Row> deleted_;
  std::size_t cursor_ = 0;
  bool eof_ = true, bof_ = true;
  bool active_ = false;
  RowState state_ = RowState::Browse;
  std::vector<Value> buffer_;  // the row being edited or inserted
  std::size_t insert_at_ = 0;
  Bookmark next_id_ = 1;
  std::uint64_t change_counter_ = 0;
  std::uint64_t version_ = 0;
};

}  // namespace varonte::db
