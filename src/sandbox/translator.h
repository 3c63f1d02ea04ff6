#pragma once
// The Oracle-dialect bridge: translates one Oracle SQL statement of the ERP into SQLite SQL on
// its tokens. Tables map to their storage names (schema.table -> SCHEMA__TABLE AS TABLE, bare
// names as public synonyms), `(+)` comma joins become LEFT JOINs, ROWNUM limits become LIMIT,
// MINUS becomes EXCEPT, `||` keeps Oracle's NULL rule, '' is NULL, sequences, SYSDATE, USER and
// package functions become calls of the session's SQL functions, binds become numbered
// parameters. Errors are db::DatabaseError with Oracle's texts (ORA-00942, ORA-00904...).
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/catalog.h"
#include "sandbox/operators.h"
#include "sandbox/packages.h"
#include "sandbox/sql_tree.h"

namespace varonte::sandbox {

enum class StatementKind { Query, Insert, Update, Delete };

// What the translator knows of a result column's values beyond the column's declared type.
enum class ValueClass { Unknown, Text, Date };

struct Translation {
  StatementKind kind = StatementKind::Query;
  std::string sql;
  std::vector<std::string> binds;  // upper-case bind names; ?1 is binds[0]
  std::string target;              // storage name of the table a DML statement writes
  std::map<std::string, ValueClass> value_classes;  // by result column name
  bool calls_session = false;      // draws sequence values or calls package functions
  bool draws_sequence = false;     // NEXTVAL: a query that writes the sequence
  bool writes() const { return kind != StatementKind::Query; }
};

class Translator {
 public:
  Translator(const Catalog& catalog, const Packages& packages) : catalog_(catalog), packages_(packages) {}

  Translation translate(std::string_view oracle_sql);
  // A statement inside a trigger body: :NEW/:OLD are NEW/OLD, no binds, no result names.
  std::string translate_trigger_statement(const Nodes& statement);
  // An expression of a CHECK constraint, a DEFAULT or a trigger's WHEN condition.
  std::string translate_expression(const Nodes& expression, bool in_trigger = false);

 private:
  struct Scope;
  struct NamedTable {
    std::string alias;  // as the statement qualifies the table's columns
    const TableDef* table;
  };
  class ScopeGuard;
  Nodes statement(Nodes nodes, Translation& out, bool name_columns);
  Nodes query(const Nodes& nodes, Translation* naming, bool limit_allowed_at_end);
  Nodes select_block(const Nodes& nodes, Translation* naming, bool wrap_limit);
  Nodes from_clause(const Nodes& nodes, Scope& scope);
  Nodes table_factor(const Nodes& nodes, Scope& scope);
  Nodes insert(const Nodes& nodes, Translation& out);
  Nodes update(const Nodes& nodes, Translation& out);
  Nodes remove(const Nodes& nodes, Translation& out);
  Nodes returning(const Nodes& items);
  Nodes expression(const Nodes& nodes);
  Nodes order_items(const Nodes& nodes);
  Nodes window(const Nodes& nodes);
  Nodes cast_call(const Nodes& inside);
  Nodes trim_call(const Nodes& inside);
  std::optional<std::string> rownum_limit(const Nodes& term);
  Nodes select_item(const Nodes& item, Translation* naming);
  Nodes concatenations(const Nodes& nodes);
  Node date_literal(const std::string& text);
  Nodes extract_call(const Nodes& inside);
  Nodes listagg_call(const Nodes& nodes, std::size_t& i);
  const TableDef& resolve_table(const Nodes& chain);
  KnownType column_type(const Nodes& operand) const;
  std::string sequence_name(const std::vector<std::string>& parts) const;
  std::string bind_marker(const std::string& name);

  const Catalog& catalog_;
  const Packages& packages_;
  std::vector<std::string>* binds_ = nullptr;
  bool in_trigger_ = false;
  bool calls_session_ = false;
  bool draws_sequence_ = false;
  std::set<std::string> drawn_sequences_;   // sequences whose NEXTVAL the statement already named
  std::vector<std::string> common_tables_;  // names given by WITH
  std::vector<std::vector<NamedTable>> scopes_;  // tables of the enclosing statement blocks, innermost last
};

}  // namespace varonte::sandbox
