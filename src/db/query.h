#pragma once
// The data-access layer the services are written against. A module owns one Connector and
// declares its queries once; methods use them with the query pattern and the row operations.
//
//   db::Connector conn(databases);
//   conn.before_connect = [&](db::ConnectParams& p) { p.database = db; p.user = user; p.password = pw; };
//   conn.after_connect = [&](db::Connector& c) {
//     c.execute(role_sql);
//     c.execute(" BEGIN NORDA.SET_NLS_PARAMETERS; END;");
//   };
//
//   db::Query TMovimentoEstoque(conn, {
//       .sql = {"select documento, quantidade, sequencial_material", " from norda_mat.estoque e"},
//       .fields = {{"DOCUMENTO", db::FieldKind::String, 50, db::Update},  // name, kind, size, flags
//                  {"QUANTIDADE", db::FieldKind::FmtBcd, 38, db::Update},
//                  {"SEQUENCIAL_MATERIAL", db::FieldKind::FmtBcd, 38,
//                   db::Required | db::Update | db::Where | db::Key}},
//       .cached_updates = true});
//   TMovimentoEstoque.after_insert = [&](db::RowSet& r) { r["SEQUENCIAL_MATERIAL"].set_float(next_value()); };
//   TMovimentoEstoque.reconcile_error = [&](const db::DatabaseError& e) { FApplyError = e.what(); };
//
//   // query pattern: close, append lines, bind by name, open, test for rows
//   q.close();
//   q.sql_add("where e.documento = :documento");
//   q.param("documento").set_string(doc);
//   q.open();
//   if (!q.is_empty()) ...
//
//   // row operations, then apply (generated statements: see db/update_sql.h)
//   q.append(); q["QUANTIDADE"].set_float(1.5); q.post();
//   if (q.apply_updates() > 0) throw ...;   // stops at the first failing row
//
// SQL lines are joined with "\n". Parameters are the ":name" binds of the text (one per name,
// without regard to case); their values survive changes of the SQL text. Opening fetches every
// row. Fields are the declared ones (each must be a result column; more columns are ignored), or,
// with none declared, one per result column (see field_from_column). The table written is the
// first table of the FROM clause.
//
// Errors: DatabaseError carries the database's text; DataError (and ConversionError) the
// layer's own. In-memory tables and local SQL: db/local_sql.h.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/connector.h"
#include "db/params.h"
#include "db/row_set.h"

namespace varonte::db {

struct QueryDef {
  std::vector<std::string> sql{};     // design SQL, one item per line
  std::vector<FieldDef> fields{};     // empty: the fields come from the result columns
  bool cached_updates = false;        // the query's row changes may be applied to the database
  // Result columns that locate rows (like Key fields) without being declared as fields.
  std::vector<std::string> key_columns{};
};

enum class ApplyMode {
  StopAtFirstError,     // the rows after a failing row stay pending
  ContinueAfterErrors,  // every pending row is tried; each failure reaches reconcile_error
};

class Query : public RowSet {
 public:
  Query(Connector& connection, QueryDef def = {});

  Connector& connection() { return *connection_; }

  // SQL text. Changing it closes the query.
  const std::vector<std::string>& sql() const { return sql_; }
  std::string sql_text() const;
  void set_sql(std::vector<std::string> lines);
  void sql_clear() { set_sql({}); }
  void sql_add(std::string line);

  Params& params() { return params_; }
  Param& param(std::string_view name) { return params_.get(name); }  // throws DataError when unknown

  void open() override;    // does nothing when open
  std::int64_t execute();  // runs the text as a statement or PL/SQL block; rows affected

  // Writes the pending row changes (posting a row being edited first) and returns the number of
  // rows that failed. A row fails on a database error or when its UPDATE or DELETE does not
  // affect exactly one row; reconcile_error receives its error and the row stays pending.
  // Written rows take their new values as the values read.
  int apply_updates(ApplyMode mode = ApplyMode::StopAtFirstError);
  std::function<void(const DatabaseError&)> reconcile_error;

  std::string update_table() const;  // the first table of the FROM clause

 private:
  void fetch(Statement& statement);
  void write_row(const Row& row, const std::string& table, const std::vector<FieldDef>& columns);

  Connector* connection_;
  QueryDef def_;
  std::vector<std::string> sql_;
  Params params_;
};

}  // namespace varonte::db
