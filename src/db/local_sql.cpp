/*
 * Mirrors the registered MemoryTables into an in-memory SQLite database so that SQL can run over
 * them. The connection's before_statement hook calls publish(). That call rebuilds only tables
 * that were never created or whose version changed, and each rebuild drops, recreates and refills
 * the table.
 */
#include "db/local_sql.h"

#include <fmt/format.h>

#include "db/sqlite/sqlite_driver.h"

namespace varonte::db {
namespace {

// Double quotes inside a name are doubled, so a"b becomes "a""b".
std::string quoted(const std::string& name) {
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

LocalSql::LocalSql(FormatSettings format)
    : connection_(std::make_unique<Connector>(std::make_unique<sqlite::SqliteConnection>(":memory:", "LOCAL"),
                                              std::move(format))) {
  // Publishing before each statement is what lets queries see the tables' current rows.
  connection_->before_statement = [this] { publish(); };
}

// created starts false, so the first statement publishes the table whatever its version.
void LocalSql::add(MemoryTable& table) { tables_.push_back({&table, 0, false}); }

void LocalSql::publish() {
  for (auto& entry : tables_) {
    if (entry.created && entry.version == entry.table->version()) continue;
    // If this throws, version and created stay unchanged, so the next statement tries again.
    publish(*entry.table);
    entry.version = entry.table->version();
    entry.created = true;
  }
}

void LocalSql::publish(MemoryTable& table) {
  auto& connection = connection_->driver_connection();
  const std::string name = quoted(table.name());
  connection.prepare("DROP TABLE IF EXISTS " + name)->execute();
  const auto& fields = table.field_defs();
  std::vector<std::size_t> published;  // nested fields are not columns
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (is_column(fields[i])) published.push_back(i);
  // With no columns the table stays dropped, since CREATE TABLE needs at least one column.
  if (published.empty()) return;

  std::string columns, binds;
  for (std::size_t i : published) {
    if (!columns.empty()) columns += ", ", binds += ", ";
    columns += quoted(fields[i].name) + " " + sqlite::declared_type_of(column_from_field(fields[i]));
    // Parameters are named by field index, for example :p0 and :p2 when field 1 is nested, so
    // row[i] binds to its own column.
    binds += fmt::format(":p{}", i);
  }
  connection.prepare("CREATE TABLE " + name + " (" + columns + ")")->execute();
  auto insert = connection.prepare("INSERT INTO " + name + " VALUES (" + binds + ")");
  // A transaction that is already open is left to its owner. Otherwise one wraps the inserts and
  // is rolled back if any insert fails.
  const bool own_transaction = !connection.in_transaction();
  if (own_transaction) connection.begin();
  try {
    for (const auto& row : table.row_values()) {
      for (std::size_t i : published) insert->bind(fmt::format("p{}", i), row[i]);
      insert->execute();
    }
  } catch (...) {
    if (own_transaction) connection.rollback();
    throw;
  }
  if (own_transaction) connection.commit();
}

}  // namespace varonte::db
