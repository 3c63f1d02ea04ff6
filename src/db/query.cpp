/*
 * Runs a query through a Connector and loads its whole result into the RowSet base at once, then
 * writes cached row changes back as single-row statements. Any change to the SQL closes the result
 * and rebuilds the parameters from the placeholder names in the text. fetch maps each field to a
 * result column, adds undeclared key columns as extra fields, and converts every value to field
 * storage. apply_updates takes the first FROM table as its target, and write_row checks how many
 * rows each UPDATE or DELETE affected.
 */
#include "db/query.h"

#include <fmt/format.h>

#include "db/field_value.h"
#include "db/names.h"
#include "db/sql_text.h"
#include "db/update_sql.h"

namespace varonte::db {
namespace {

constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

std::optional<std::size_t> column_index(const std::vector<ColumnInfo>& columns, std::string_view name) {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (same_name(columns[i].name, name)) return i;
  return std::nullopt;
}

// A field per result column; repeated names get "_1", "_2", ... so that each can be found.
std::vector<FieldDef> fields_from_columns(const std::vector<ColumnInfo>& columns) {
  std::vector<FieldDef> fields;
  for (const auto& column : columns) {
    FieldDef field = field_from_column(column);
    auto taken = [&fields](const std::string& name) {
      for (const auto& f : fields)
        if (same_name(f.name, name)) return true;
      return false;
    };
    // Columns A, A, A give the fields A, A_1 and A_2. A suffix that is already taken raises n
    // until the name is free.
    for (int n = 1; taken(field.name); ++n) field.name = fmt::format("{}_{}", column.name, n);
    fields.push_back(std::move(field));
  }
  return fields;
}

// A column of unknown type takes the kind of its first value.
FieldKind kind_of_value(const Value& v) {
  // The checks run in a fixed order, and any other alternative is treated as a string.
  if (std::holds_alternative<std::int64_t>(v)) return FieldKind::LargeInt;
  if (std::holds_alternative<double>(v)) return FieldKind::Float;
  if (std::holds_alternative<Decimal>(v)) return FieldKind::FmtBcd;
  if (std::holds_alternative<DateTime>(v)) return FieldKind::DateTime;
  if (std::holds_alternative<Blob>(v)) return FieldKind::Blob;
  return FieldKind::String;
}

}  // namespace

Query::Query(Connector& connection, QueryDef def)
    : RowSet(connection.format()), connection_(&connection), def_(std::move(def)) {
  set_field_defs(def_.fields);
  set_sql(def_.sql);
}

std::string Query::sql_text() const {
  std::string text;
  for (std::size_t i = 0; i < sql_.size(); ++i) {
    if (i) text += '\n';
    text += sql_[i];
  }
  return text;
}

void Query::set_sql(std::vector<std::string> lines) {
  // Closing first keeps an open result from outliving the SQL that produced it; rebuild keeps the
  // values of parameters whose names remain.
  close();
  sql_ = std::move(lines);
  params_.rebuild(parameter_names(sql_text()));
}

void Query::sql_add(std::string line) {
  close();
  sql_.push_back(std::move(line));
  params_.rebuild(parameter_names(sql_text()));
}

std::string Query::update_table() const { return first_from_table(sql_text()); }

void Query::open() {
  // Opening an active query does nothing, so the SQL is not run a second time.
  if (active()) return;
  auto statement = connection_->run(sql_text(), params_.binds());
  fetch(*statement);
}

void Query::fetch(Statement& statement) {
  const auto& columns = statement.columns();
  const bool from_columns = def_.fields.empty();
  std::vector<FieldDef> fields = from_columns ? fields_from_columns(columns) : def_.fields;
  std::vector<std::size_t> sources;  // kNoColumn for a nested field, which reads no column
  for (const auto& field : fields) {
    if (!is_column(field)) {
      sources.push_back(kNoColumn);
      continue;
    }
    // A field made from a column reads that column, also when its name was made unique.
    auto index = from_columns ? std::optional(sources.size()) : column_index(columns, field.name);
    if (!index) throw DataError("Field '" + field.name + "' not found in the result of the query");
    sources.push_back(*index);
  }
  std::vector<FieldDef> extra;
  // A key column that is not declared and is present in the result becomes an extra field flagged
  // Key. Its source goes after the fields, so each row lines up with fields followed by extra.
  for (const auto& name : def_.key_columns) {
    bool declared = false;
    for (auto& field : fields) declared = declared || same_name(field.name, name);
    auto index = column_index(columns, name);
    if (declared || !index) continue;
    FieldDef column = field_from_column(columns[*index]);
    column.name = name;
    column.flags = Key;
    extra.push_back(std::move(column));
    sources.push_back(*index);
  }

  const FormatSettings neutral = FormatSettings::neutral();
  std::vector<std::vector<Value>> rows;
  while (statement.next()) {
    std::vector<Value> values;
    values.reserve(sources.size());
    for (std::size_t source : sources) values.push_back(source == kNoColumn ? Value{} : statement.value(source));
    rows.push_back(std::move(values));
  }
  // Only fields made from the columns can have an Unknown type; each takes the kind of its first
  // non-null value, and stays as it is when every value is null.
  if (def_.fields.empty()) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (columns[sources[i]].type != ColumnType::Unknown) continue;
      for (const auto& row : rows)
        if (!is_null(row[i])) {
          fields[i].kind = kind_of_value(row[i]);
          break;
        }
    }
  }
  std::vector<FieldDef> all = fields;
  all.insert(all.end(), extra.begin(), extra.end());
  for (auto& row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = to_field_storage(all[i], row[i], neutral);

  set_field_defs(std::move(fields));
  set_extra_columns(std::move(extra));
  RowSet::open();
  for (auto& row : rows) load_row(std::move(row));
  first();
}

std::int64_t Query::execute() { return connection_->execute(sql_text(), params_.binds()); }

int Query::apply_updates(ApplyMode mode) {
  if (!def_.cached_updates) throw DataError("The query has no cached updates: its changes cannot be applied");
  check_browse_mode();
  const std::string table = update_table();
  std::vector<FieldDef> columns = field_defs();
  columns.insert(columns.end(), extra_columns().begin(), extra_columns().end());
  // Each pending row goes through write_row. A DatabaseError goes to reconcile_error when one is
  // set and counts that row as failed; StopAtFirstError ends the run there.
  return write_pending(
      [&](const Row& row) {
        try {
          write_row(row, table, columns);
          return true;
        } catch (const DatabaseError& e) {
          if (reconcile_error) reconcile_error(e);
          return false;
        }
      },
      mode == ApplyMode::StopAtFirstError);
}

void Query::write_row(const Row& row, const std::string& table, const std::vector<FieldDef>& columns) {
  // Checked before any statement is built, so a query without a FROM table fails on the first
  // change.
  if (table.empty()) throw DatabaseError("Cannot write the row: the query's SQL names no table after FROM");
  std::optional<WriteStatement> statement;
  const char* verb = "UPDATE";
  switch (row.change) {
    case Change::Inserted: statement = insert_statement(table, columns, row.values); break;
    case Change::Modified: statement = update_statement(table, columns, row.as_read(), row.values); break;
    case Change::Deleted:
      statement = delete_statement(table, columns, row.as_read());
      verb = "DELETE";
      break;
    // An unchanged row builds no statement and returns without running anything.
    case Change::None: break;
  }
  if (!statement) return;
  const std::int64_t affected = connection_->execute(statement->sql, statement->binds);
  // An inserted row's count is not checked. An UPDATE or DELETE must affect exactly one row, so a
  // row that matched none or several is reported and not counted as written.
  if (row.change != Change::Inserted && affected != 1)
    throw DatabaseError(fmt::format("The {} of the row in {} affected {} rows instead of 1", verb, table, affected));
}

}  // namespace varonte::db
