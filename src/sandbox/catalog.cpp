#include "sandbox/catalog.h"

#include <sqlite3.h>

#include <algorithm>

#include "sandbox/sqlite_handle.h"

namespace varonte::sandbox {
namespace {

constexpr std::string_view kSeparator = "__";

std::string column_text(sqlite3_stmt* stmt, int i) {
  const unsigned char* text = sqlite3_column_text(stmt, i);
  // A NULL column reads as empty text.
  return text ? reinterpret_cast<const char*>(text) : "";
}

// Empty pieces are dropped: "A,,B," gives A and B, and empty text gives no items. The loop runs
// while from <= size so that the piece after the last comma is still taken.
std::vector<std::string> split_list(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t comma = text.find(',', from);
    if (comma == std::string::npos) comma = text.size();
    if (comma > from) out.push_back(text.substr(from, comma - from));
    from = comma + 1;
  }
  return out;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

std::string storage_name(const std::string& schema, const std::string& name) {
  return schema + std::string(kSeparator) + name;
}

const ColumnDef* TableDef::column(const std::string& upper_name) const {
  for (const auto& c : columns)
    if (c.name == upper_name) return &c;
  return nullptr;
}

Catalog Catalog::load(SqliteHandle& handle) {
  Catalog catalog;
  {
    auto lease = handle.prepared("PRAGMA schema_version");
    if (sqlite3_step(lease.get()) == SQLITE_ROW) catalog.schema_version = sqlite3_column_int(lease.get(), 0);
  }
  std::vector<TableDef> found;
  {
    auto lease = handle.prepared("SELECT name, type FROM sqlite_master WHERE type IN ('table','view')");
    while (sqlite3_step(lease.get()) == SQLITE_ROW) {
      std::string storage = column_text(lease.get(), 0);
      std::size_t at = storage.find(kSeparator);
      // The first "__" splits schema from table: NORDA_FIN__CLIENTE gives NORDA_FIN and CLIENTE.
      // Names without the separator, or starting with it, are skipped, which keeps tables such as
      // sandbox_sequences out of the catalog.
      if (at == std::string::npos || at == 0) continue;
      TableDef table;
      table.storage = storage;
      table.schema = storage.substr(0, at);
      table.name = storage.substr(at + kSeparator.size());
      table.view = column_text(lease.get(), 1) == "view";
      found.push_back(std::move(table));
    }
  }
  for (auto& table : found) {
    sqlite3_stmt* info = nullptr;
    std::string sql = "PRAGMA table_info(\"" + table.storage + "\")";
    if (sqlite3_prepare_v2(handle.db(), sql.c_str(), -1, &info, nullptr) != SQLITE_OK) {
      sqlite3_finalize(info);
      handle.fail();
    }
    while (sqlite3_step(info) == SQLITE_ROW)
      table.columns.push_back({column_text(info, 1), column_text(info, 2), sqlite3_column_int(info, 5) > 0});
    sqlite3_finalize(info);
    catalog.schemas_.insert(table.schema);
    // names_ keeps storage names in the order sqlite_master returned them, and that order decides
    // synonym's fallback.
    catalog.names_[table.name].push_back(table.storage);
    catalog.tables_[table.storage] = std::move(table);
  }
  {
    auto lease = handle.prepared("SELECT schema_name, sequence_name FROM sandbox_sequences");
    while (sqlite3_step(lease.get()) == SQLITE_ROW) {
      catalog.sequences_.emplace(column_text(lease.get(), 0), column_text(lease.get(), 1));
      // A schema that holds only sequences still counts as a schema.
      catalog.schemas_.insert(column_text(lease.get(), 0));
    }
  }
  {
    auto lease = handle.prepared(
        "SELECT schema_name, constraint_name, kind, table_name, columns, referenced_table FROM sandbox_constraints");
    while (sqlite3_step(lease.get()) == SQLITE_ROW) {
      ConstraintDef c;
      c.schema = column_text(lease.get(), 0);
      c.name = column_text(lease.get(), 1);
      c.kind = column_text(lease.get(), 2)[0];
      c.table = column_text(lease.get(), 3);
      c.columns = split_list(column_text(lease.get(), 4));
      c.referenced_table = column_text(lease.get(), 5);
      catalog.constraints_.push_back(std::move(c));
    }
  }
  return catalog;
}

const TableDef* Catalog::table(const std::string& schema, const std::string& name) const {
  auto found = tables_.find(storage_name(schema, name));
  return found == tables_.end() ? nullptr : &found->second;
}

const TableDef* Catalog::table_by_storage(const std::string& storage) const {
  auto found = tables_.find(storage);
  return found == tables_.end() ? nullptr : &found->second;
}

const TableDef* Catalog::synonym(const std::string& name) const {
  auto found = names_.find(name);
  if (found == names_.end()) return nullptr;
  for (const auto& storage : found->second)
    if (tables_.at(storage).schema == "NORDA") return &tables_.at(storage);
  return &tables_.at(found->second.front());
}

bool Catalog::has_sequence(const std::string& schema, const std::string& name) const {
  return sequences_.count({schema, name}) > 0;
}

std::optional<std::string> Catalog::sequence_schema(const std::string& name) const {
  std::optional<std::string> found;
  // sequences_ is ordered by schema, so without NORDA the alphabetically first schema holding the
  // sequence is returned; the result is empty if no schema has it.
  for (const auto& [schema, sequence] : sequences_) {
    if (sequence != name) continue;
    if (schema == "NORDA") return schema;
    if (!found) found = schema;
  }
  return found;
}

const ConstraintDef* Catalog::unique_on(const std::string& storage, const std::vector<std::string>& columns) const {
  // Both lists are sorted before comparing, so column order does not matter but extra or duplicate
  // columns do: [B,A] matches a key on A,B, but [A] does not.
  auto wanted = sorted(columns);
  for (const auto& c : constraints_)
    if ((c.kind == 'P' || c.kind == 'U') && c.table == storage && sorted(c.columns) == wanted) return &c;
  return nullptr;
}

// Both foreign-key lookups scan every constraint; foreign_keys_from matches the owning table and
// foreign_keys_to the referenced one.
std::vector<const ConstraintDef*> Catalog::foreign_keys_from(const std::string& storage) const {
  std::vector<const ConstraintDef*> out;
  for (const auto& c : constraints_)
    if (c.kind == 'R' && c.table == storage) out.push_back(&c);
  return out;
}

std::vector<const ConstraintDef*> Catalog::foreign_keys_to(const std::string& storage) const {
  std::vector<const ConstraintDef*> out;
  for (const auto& c : constraints_)
    if (c.kind == 'R' && c.referenced_table == storage) out.push_back(&c);
  return out;
}

}  // namespace varonte::sandbox
