/*
 * Turns an SQLite error into an Oracle-style db::DatabaseError with its ORA code. A text that
 * already starts with ORA- keeps its code. SQLite's constraint and name messages are matched by
 * prefix, and their table and column lists are parsed back into storage names, which split at the
 * first "__" into owner and name. The catalog gives a constraint's own name when it has one. Busy,
 * locked and syntax errors map by SQLite code, and anything else becomes ORA-00600 carrying the
 * original text.
 */
#include "sandbox/oracle_errors.h"

#include <sqlite3.h>

#include "db/names.h"
#include "sandbox/sqlite_handle.h"

namespace varonte::sandbox {
namespace {

// Empty when text does not start with prefix; rfind at position 0 tests only the start.
std::string after(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : std::string();
}

// "NORDA__T.A, NORDA__T.B" -> table NORDA__T, columns A, B
void table_columns(const std::string& list, std::string& table, std::vector<std::string>& columns) {
  std::size_t from = 0;
  while (from < list.size()) {
    std::size_t comma = list.find(", ", from);
    std::string item = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    // For an item with no dot, dot is npos, so table becomes the whole item and dot + 1 wraps to
    // 0, making the column the whole item too.
    std::size_t dot = item.rfind('.');
    table = item.substr(0, dot);
    columns.push_back(db::upper_name(item.substr(dot + 1)));
    if (comma == std::string::npos) break;
    from = comma + 2;
  }
}

std::string owner_and_name(const std::string& storage) {
  // Only the first "__" splits, so "HR__EMP__X" becomes HR.EMP__X; a name without one is returned
  // unchanged.
  std::size_t at = storage.find("__");
  return at == std::string::npos ? storage : storage.substr(0, at) + "." + storage.substr(at + 2);
}

std::string quoted_path(const std::string& storage, const std::string& column) {
  std::size_t at = storage.find("__");
  std::string schema = at == std::string::npos ? "" : storage.substr(0, at);
  std::string table = at == std::string::npos ? storage : storage.substr(at + 2);
  return "(\"" + schema + "\".\"" + table + "\".\"" + column + "\")";
}

std::string quoted_identifier(const std::string& name) {
  std::string out, upper = db::upper_name(name);
  std::size_t from = 0;
  for (;;) {
    std::size_t dot = upper.find('.', from);
    // Each dot-separated part is quoted on its own, so a.b becomes "A"."B"; when dot is npos,
    // substr takes the rest.
    out += (out.empty() ? "\"" : ".\"") + upper.substr(from, dot - from) + "\"";
    if (dot == std::string::npos) return out;
    from = dot + 1;
  }
}

}  // namespace

int oracle_code(const std::string& text) {
  if (text.rfind("ORA-", 0) != 0) return 0;
  int code = 0;
  // Reads digits right after ORA- up to the first non-digit, so "ORA-00942: ..." gives 942; 0
  // means the text carries no Oracle code.
  for (std::size_t i = 4; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    code = code * 10 + (text[i] - '0');
  return code;
}

db::DatabaseError oracle_error(const SqliteError& error, const Catalog& catalog, const Translation* statement) {
  const std::string text = error.what();
  if (int code = oracle_code(text)) return db::DatabaseError(text, code);
  if (auto list = after(text, "UNIQUE constraint failed: "); !list.empty()) {
    std::string table;
    std::vector<std::string> columns;
    table_columns(list, table, columns);
    const ConstraintDef* c = catalog.unique_on(table, columns);
    // Without a catalog unique constraint on those columns, the name falls back to owner.name_UK.
    std::string name = c ? c->schema + "." + c->name : owner_and_name(table) + "_UK";
    return db::DatabaseError("ORA-00001: unique constraint (" + name + ") violated", 1);
  }
  if (auto name = after(text, "CHECK constraint failed: "); !name.empty())
    return db::DatabaseError("ORA-02290: check constraint (" + owner_and_name(name) + ") violated", 2290);
  if (auto list = after(text, "NOT NULL constraint failed: "); !list.empty()) {
    std::string table;
    std::vector<std::string> columns;
    table_columns(list, table, columns);
    // Only the first column SQLite named is reported; an UPDATE maps to ORA-01407, anything else
    // to ORA-01400.
    if (statement && statement->kind == StatementKind::Update)
      return db::DatabaseError("ORA-01407: cannot update " + quoted_path(table, columns[0]) + " to NULL", 1407);
    return db::DatabaseError("ORA-01400: cannot insert NULL into " + quoted_path(table, columns[0]), 1400);
  }
  if (text.rfind("FOREIGN KEY constraint failed", 0) == 0) {
    // A failing DELETE is blamed on keys pointing to the target (a child row exists), any other
    // statement on the target's own keys (a parent is missing); the first key is named, or UNKNOWN
    // with no statement or no keys.
    bool deleting = statement && statement->kind == StatementKind::Delete;
    auto keys = statement ? (deleting ? catalog.foreign_keys_to(statement->target)
                                      : catalog.foreign_keys_from(statement->target))
                          : std::vector<const ConstraintDef*>{};
    std::string name = keys.empty() ? "UNKNOWN" : keys.front()->schema + "." + keys.front()->name;
    if (deleting)
      return db::DatabaseError("ORA-02292: integrity constraint (" + name + ") violated - child record found", 2292);
    return db::DatabaseError("ORA-02291: integrity constraint (" + name + ") violated - parent key not found", 2291);
  }
  if (!after(text, "no such table: ").empty()) return db::DatabaseError("ORA-00942: table or view does not exist", 942);
  if (auto column = after(text, "no such column: "); !column.empty())
    return db::DatabaseError("ORA-00904: " + quoted_identifier(column) + ": invalid identifier", 904);
  if (auto function = after(text, "no such function: "); !function.empty())
    return db::DatabaseError("ORA-00904: " + quoted_identifier(function) + ": invalid identifier", 904);
  if (text == "no tables specified") return db::DatabaseError("ORA-00923: FROM keyword not found where expected", 923);
  if (text.rfind("wrong number of arguments", 0) == 0)
    return db::DatabaseError("ORA-00909: invalid number of arguments", 909);
  if (error.code() == SQLITE_BUSY || error.code() == SQLITE_LOCKED)
    return db::DatabaseError("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired", 54);
  if (error.code() == SQLITE_ERROR && text.find("syntax error") != std::string::npos)
    return db::DatabaseError("ORA-00900: invalid SQL statement (" + text + ")", 900);
  return db::DatabaseError("ORA-00600: internal error code, arguments: [" + text + "]", 600);
}

}  // namespace varonte::sandbox
