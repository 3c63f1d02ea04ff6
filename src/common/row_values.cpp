/*
 * Helpers that move values between request bodies, lookup row sets and rows being written, with
 * guards for an absent body, closed or empty sets and null fields.
 */
#include "common/row_values.h"

#include <ctime>

#include "common/converter.h"

namespace varonte::common {

void fill_row(db::RowSet& row, const json::Value* body) {
  if (body) common::RecordFromJSONObject(row, *body);
  else common::TJSONConverter::New().ToRecord(row);
}

std::string integer_text(const db::Field& field) { return std::to_string(field.as_integer()); }

db::DateTime today() {
  const db::DateTime now = db::local_now();
  // Only year, month and day are copied, so the time of day is dropped.
  return {now.year, now.month, now.day};
}

void copy_when_not_null(db::RowSet& row, const char* source, const char* target) {
  db::Field from = row[source];
  if (!from.is_null()) row[target].set(from.value());
}

namespace {
// A closed set or one without rows has no current row to read, so value_of gives null and text_of
// gives empty text.
bool has_row(const db::RowSet& set) { return set.active() && !set.is_empty(); }
}  // namespace

db::Value value_of(db::RowSet& set, const char* field) { return has_row(set) ? set[field].value() : db::Value{}; }

std::string text_of(db::RowSet& set, const char* field) { return has_row(set) ? set[field].as_string() : ""; }

std::string trimmed(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return std::string(text.substr(begin, end - begin));
}

}  // namespace varonte::common
