/*
 * Checks two text scans of SQL: collecting bind parameter names, and finding the first table after
 * FROM. Both tests are table-driven, each row pairing a statement with what the scan returns.
 */
#include "db/sql_text.h"

#include <gtest/gtest.h>

namespace varonte::db {
namespace {

using Names = std::vector<std::string>;

TEST(SqlText, ParameterNames) {
  // Names come out once each, in first-seen order, compared without case, so ':A' repeats ':a'.
  // Colons inside quotes or comments, '::' casts and ':=' assignments are not parameters. Names
  // may carry digits and underscores.
  const std::pair<const char*, Names> cases[] = {
      {"select * from t where a = :a and b = :B and c = :A", {"a", "B"}},
      {"select ':x', \":y\" from t -- :z\n where /* :w */ d = :d", {"d"}},
      {"begin :result := f(:p_1); x := 1; end;", {"result", "p_1"}},
      {"select a::text from t where b=:b", {"b"}},
      {"select 'it''s :q' from t where e = :e", {"e"}},
      {"delete t where id = :id;", {"id"}},
      {"select 1 from dual", {}},
  };
  for (const auto& [sql, names] : cases) EXPECT_EQ(parameter_names(sql), names) << sql;
}

TEST(SqlText, FirstTableOfFromClause) {
  // The table is the first one of the outer FROM, schema-qualified and in its own case. FROMs in
  // subqueries and strings are skipped, aliases and later tables are dropped, and no FROM gives an
  // empty string.
  const std::pair<const char*, const char*> cases[] = {
      {"select especie,\n documento\n from norda_mat.conta_corrente_estoque cce\nwhere 1=2",
       "norda_mat.conta_corrente_estoque"},
      {"SELECT *\n  FROM NORDA_PEC.ORDEM_COMPRA_GADO OC", "NORDA_PEC.ORDEM_COMPRA_GADO"},
      {"select (select max(x) from other) m from first_table, second_table", "first_table"},
      {"select e.codigo_empresa from norda.empresas_permitidas t , norda_fis.empresa e", "norda.empresas_permitidas"},
      {"select 'from x' a from \"Quoted\".tab", "\"Quoted\".tab"},
      {"select 1", ""},
  };
  for (auto [sql, table] : cases) EXPECT_EQ(first_from_table(sql), table) << sql;
}

}  // namespace
}  // namespace varonte::db
