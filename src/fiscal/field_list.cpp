/*
 * Turns a column list into FieldDefs: field_list splits the text on spaces, newlines and commas,
 * skipping empty runs, and field_of reads each "name:code" entry. A malformed entry or an unknown
 * kind throws std::logic_error, so a wrong list fails at its first use.
 */
#include "fiscal/field_list.h"

#include <stdexcept>
#include <string>

#include "common/field_declarations.h"

namespace varonte::fiscal {
namespace {

db::FieldDef field_of(std::string_view entry) {
  const std::size_t colon = entry.find(':');
  if (colon == std::string_view::npos || colon + 1 >= entry.size())
    throw std::logic_error("field list entry without a kind: " + std::string(entry));
  const std::string name(entry.substr(0, colon));
  const std::string_view code = entry.substr(colon + 1);
  // Modifiers apply left to right and '-' replaces the flags, so "N-K" ends ReadOnly plus
  // Required, Where and Key, while "NK-" ends ReadOnly alone; unknown letters are ignored.
  unsigned flags = db::Update;
  for (char modifier : code.substr(1)) {
    if (modifier == '-') flags = db::ReadOnly;
    else if (modifier == 'K') flags |= db::Required | db::Where | db::Key;
    else if (modifier == 'k') flags |= db::Where | db::Key;
    else if (modifier == 'R') flags |= db::Required;
  }
  switch (code[0]) {
    case 'N': return common::decimal(name, flags);
    case 'T': return common::text(name, 4000, flags);
    case 'D': return common::date_time(name, flags);
  }
  throw std::logic_error("unknown field kind in the field list: " + std::string(entry));
}

}  // namespace

std::vector<db::FieldDef> field_list(std::string_view columns) {
  std::vector<db::FieldDef> fields;
  std::size_t pos = 0;
  while (pos < columns.size()) {
    while (pos < columns.size() && (columns[pos] == ' ' || columns[pos] == '\n' || columns[pos] == ',')) ++pos;
    std::size_t end = pos;
    while (end < columns.size() && columns[end] != ' ' && columns[end] != '\n' && columns[end] != ',') ++end;
    if (end > pos) fields.push_back(field_of(columns.substr(pos, end - pos)));
    pos = end;
  }
  return fields;
}

}  // namespace varonte::fiscal
