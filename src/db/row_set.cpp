/*
 * Implements the row set's cursor, edit buffer and cached changes. Each row in rows_ has a unique
 * id that serves as its bookmark. edit, insert and append fill buffer_, and field access works on
 * it through current_value and set_current_value. post moves the buffer back into rows_ and marks
 * the row Inserted or Modified with the next change_order. A removed row that came from a read
 * moves to deleted_. write_pending hands every changed row, in change order, to a writer a derived
 * class supplies, and commit_updates accepts the changes without writing. open, close, post,
 * remove, load_row and set_field_defs bump version_.
 */
#include "db/row_set.h"

#include <algorithm>
#include <fmt/format.h>

#include "db/names.h"

namespace varonte::db {

void RowSet::set_field_defs(std::vector<FieldDef> defs) {
  // Allowed only while closed, because row values are kept by field position. The extra columns
  // are cleared here, so they must be set again after the fields.
  if (active_) throw DataError("Cannot change the fields of an open row set");
  fields_ = std::move(defs);
  extra_columns_.clear();
  ++version_;
}

Field RowSet::field(std::size_t index) {
  if (index >= fields_.size()) throw DataError(fmt::format("Field index {} out of range", index));
  return Field(*this, index);
}

Field RowSet::field(std::string_view name) {
  if (auto found = find_field(name)) return *found;
  throw DataError("Field '" + std::string(name) + "' not found");
}

std::optional<Field> RowSet::find_field(std::string_view name) {
  // The first field whose name matches wins when two fields share a name.
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (same_name(fields_[i].name, name)) return Field(*this, i);
  return std::nullopt;
}

void RowSet::open() {
  // Opening an open set does nothing and keeps its rows and cursor. Otherwise the set starts in
  // browse mode with no current row (eof and bof both true); this method loads no rows itself.
  if (active_) return;
  active_ = true;
  state_ = RowState::Browse;
  cursor_ = 0;
  eof_ = bof_ = true;
  ++version_;
}

void RowSet::close() {
  // Discards every row, every pending change and any row being edited, without posting or writing
  // them. next_id_ is not reset, so bookmarks taken before the close never match rows loaded after
  // it.
  active_ = false;
  rows_.clear();
  deleted_.clear();
  buffer_.clear();
  state_ = RowState::Browse;
  cursor_ = 0;
  eof_ = bof_ = true;
  ++version_;
}

void RowSet::check_active() const {
  if (!active_) throw DataError("Cannot perform this operation on a closed row set");
}

void RowSet::check_browse_mode() {
  // Can throw when the post fails, for example on a null required field; the cursor then stays
  // where it was.
  if (state_ != RowState::Browse) post();
}

std::size_t RowSet::recno() const { return rows_.empty() ? 0 : cursor_ + 1; }

void RowSet::set_cursor(std::size_t index) {
  cursor_ = index;
  // Landing on a row clears both end flags.
  eof_ = bof_ = false;
}

void RowSet::first() {
  check_browse_mode();
  cursor_ = 0;
  // After first(), bof is true and eof is true only for an empty set, so a while (!eof()) loop
  // runs once per row.
  bof_ = true;
  eof_ = rows_.empty();
}

void RowSet::last() {
  check_browse_mode();
  cursor_ = rows_.empty() ? 0 : rows_.size() - 1;
  // last() sets eof even when rows exist; bof is true only for an empty set.
  eof_ = true;
  bof_ = rows_.empty();
}

void RowSet::next() {
  check_browse_mode();
  // Past the last row the cursor stays on it and only eof is set; prior() does the same at the
  // first row with bof.
  if (cursor_ + 1 < rows_.size())
    set_cursor(cursor_ + 1);
  else
    eof_ = true;
}

void RowSet::prior() {
  check_browse_mode();
  if (cursor_ > 0 && !rows_.empty())
    set_cursor(cursor_ - 1);
  else
    bof_ = true;
}

void RowSet::move_to(std::size_t recno) {
  check_browse_mode();
  // Positions count from 1: with 3 rows, move_to(4) throws "Record position 4 is out of range (1
  // to 3)".
  if (recno < 1 || recno > rows_.size())
    throw DataError(fmt::format("Record position {} is out of range (1 to {})", recno, rows_.size()));
  set_cursor(recno - 1);
}

// Ids start at 1 and only grow, so 0 stands only for an empty set.
Bookmark RowSet::bookmark() const { return rows_.empty() ? 0 : rows_[cursor_].id; }

bool RowSet::bookmark_valid(Bookmark b) const {
  return std::any_of(rows_.begin(), rows_.end(), [b](const Row& r) { return r.id == b; });
}

void RowSet::go_to(Bookmark b) {
  check_browse_mode();
  // Finds the row by id in a linear search, so a bookmark follows its row wherever it has moved
  // and fails once the row is removed.
  auto found = std::find_if(rows_.begin(), rows_.end(), [b](const Row& r) { return r.id == b; });
  if (found == rows_.end()) throw DataError("Bookmark not found: the row is no longer in the row set");
  set_cursor(static_cast<std::size_t>(found - rows_.begin()));
}

void RowSet::append() {
  check_active();
  check_browse_mode();
  // The new row starts with a null value for every field and every extra column.
  buffer_.assign(fields_.size() + extra_columns_.size(), Value{});
  insert_at_ = rows_.size();
  state_ = RowState::Insert;
  // The Insert state is set before after_insert runs, so the hook can assign field values.
  if (after_insert) after_insert(*this);
}

void RowSet::insert() {
  check_active();
  check_browse_mode();
  buffer_.assign(fields_.size() + extra_columns_.size(), Value{});
  // The new row goes before the current one, or at position 0 when the set is empty.
  insert_at_ = rows_.empty() ? 0 : cursor_;
  state_ = RowState::Insert;
  if (after_insert) after_insert(*this);
}

void RowSet::edit() {
  check_active();
  // Calling edit while already editing or inserting keeps the current buffer.
  if (state_ != RowState::Browse) return;
  if (rows_.empty()) return insert();
  // The edit works on a copy; the stored row changes only on post.
  buffer_ = rows_[cursor_].values;
  state_ = RowState::Edit;
}

void RowSet::post() {
  if (state_ == RowState::Browse) return;
  // before_post runs before the required check, so it can fill required fields. If the check
  // throws, the state and buffer stay as they were, and the row can be corrected and posted again.
  if (before_post) before_post(*this);
  // Only fields that is_column accepts are checked; extra columns never are.
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].has(Required) && is_column(fields_[i]) && is_null(buffer_[i]))
      throw DataError("Field '" + fields_[i].name + "' must have a value");
  if (state_ == RowState::Insert) {
    // A new row gets a fresh id and the next change_order, and the cursor lands on it.
    Row row{next_id_++, std::move(buffer_)};
    row.change = Change::Inserted;
    row.change_order = ++change_counter_;
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(insert_at_), std::move(row));
    set_cursor(insert_at_);
  } else {
    Row& row = rows_[cursor_];
    // Posting an edit with unchanged values changes nothing. Only the first modification saves the
    // values as read and takes a change_order. Later edits, and edits of an Inserted row, keep
    // theirs, so writes still follow the first change.
    if (buffer_ != row.values) {
      if (row.change == Change::None) {
        row.original = std::move(row.values);
        row.change = Change::Modified;
        row.change_order = ++change_counter_;
      }
      row.values = std::move(buffer_);
    }
  }
  buffer_.clear();
  state_ = RowState::Browse;
  ++version_;
}

void RowSet::cancel() {
  // Discards the buffer without touching the rows or the version.
  buffer_.clear();
  state_ = RowState::Browse;
}

void RowSet::remove() {
  check_active();
  // While inserting, remove only drops the unposted row. An edit in progress is discarded, not
  // posted, before the current row is removed.
  if (state_ == RowState::Insert) return cancel();
  cancel();
  if (rows_.empty()) throw DataError("Cannot delete a row from an empty row set");
  Row row = std::move(rows_[cursor_]);
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(cursor_));
  // A row inserted since the last accept is dropped outright and never becomes pending. A modified
  // row keeps its change_order and original values; an unchanged row takes the next order.
  if (row.change != Change::Inserted) {
    if (row.change == Change::None) row.change_order = ++change_counter_;
    row.change = Change::Deleted;
    deleted_.push_back(std::move(row));
  }
  // The cursor keeps its position, which now holds the next row, or moves back to the new last
  // row.
  if (cursor_ >= rows_.size() && !rows_.empty()) cursor_ = rows_.size() - 1;
  eof_ = bof_ = rows_.empty();
  ++version_;
}

bool RowSet::updates_pending() const {
  return !deleted_.empty() ||
         std::any_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.change != Change::None; });
}

void RowSet::commit_updates() {
  for (Row& row : rows_) {
    // Accepts every change without writing: originals and deleted rows are dropped, and the
    // current values become the values as read.
    row.change = Change::None;
    row.original.clear();
  }
  deleted_.clear();
}

const Value& RowSet::current_value(std::size_t index) const {
  static const Value kNull;
  // While editing or inserting, reads see the buffer, so the hooks see values set before post.
  // at() throws std::out_of_range on a bad index.
  if (state_ != RowState::Browse) return buffer_.at(index);
  // In browse mode, an empty set reads null for every field.
  if (rows_.empty()) return kNull;
  return rows_[cursor_].values.at(index);
}

void RowSet::set_current_value(std::size_t index, Value v) {
  if (state_ == RowState::Browse)
    throw DataError("Field '" + fields_.at(index).name +
                    "' cannot be changed: the row set is not in edit or insert mode");
  buffer_.at(index) = std::move(v);
}

void RowSet::load_row(std::vector<Value> values) {
  // Pads with nulls or truncates to the fields plus the extra columns; the row is stored with no
  // pending change.
  values.resize(fields_.size() + extra_columns_.size());
  rows_.push_back(Row{next_id_++, std::move(values)});
  ++version_;
}

int RowSet::write_pending(const std::function<bool(const Row&)>& write, bool stop_at_first_failure) {
  std::vector<Row*> pending;
  for (Row& row : rows_)
    if (row.change != Change::None) pending.push_back(&row);
  for (Row& row : deleted_) pending.push_back(&row);
  // Sorting by change_order replays the changes in the order they were first made: modifying row
  // A, deleting B and then inserting C writes A, B, C, whatever their positions.
  std::sort(pending.begin(), pending.end(),
            [](const Row* a, const Row* b) { return a->change_order < b->change_order; });

  int failed = 0;
  // The pointers stay valid through the loop, because neither vector is resized until the erase
  // below.
  for (Row* row : pending) {
    if (write(*row)) {
      row->change = Change::None;  // accepted; deleted rows are dropped below
      row->original.clear();
    } else {
      ++failed;
      // When stopping, the rows after the failure are not tried and stay pending but are not
      // counted, so the result is then 0 or 1.
      if (stop_at_first_failure) break;
    }
  }
  // Written deleted rows leave deleted_; failed ones stay Deleted for a later apply.
  std::erase_if(deleted_, [](const Row& r) { return r.change == Change::None; });
  return failed;
}

std::vector<std::vector<Value>> RowSet::row_values() const {
  std::vector<std::vector<Value>> out;
  out.reserve(rows_.size());
  const auto width = static_cast<std::ptrdiff_t>(fields_.size());
  // Each copy keeps only the field values and leaves out the extra columns at the end of the row.
  for (const Row& row : rows_) out.emplace_back(row.values.begin(), row.values.begin() + width);
  return out;
}

}  // namespace varonte::db
