#pragma once
// Oracle's `(+)` outer joins: a comma join whose WHERE marks the optional side of a condition
// with (+) becomes "a, b LEFT JOIN c ON <c's marked conditions>", each optional table placed
// after the tables its conditions name.
#include <string>
#include <vector>

#include "sandbox/catalog.h"
#include "sandbox/sql_tree.h"

namespace varonte::sandbox {

struct FromItem {
  Nodes nodes;        // translated "STORAGE AS ALIAS" or "(subquery) ALIAS"
  std::string alias;  // upper case
  const TableDef* table = nullptr;
};

struct JoinedFrom {
  Nodes from;
  std::vector<Nodes> where;  // the conditions left for WHERE
};

bool has_outer_join_marker(const Nodes& nodes);
// Top-level AND terms (the AND of BETWEEN ... AND ... stays inside its term).
std::vector<Nodes> split_conjuncts(const Nodes& condition);
// Throws db::DatabaseError (ORA-01416, ORA-01468, ORA-00904) for joins it cannot express.
JoinedFrom join_outer_tables(const std::vector<FromItem>& items, const std::vector<Nodes>& conjuncts);

}  // namespace varonte::sandbox
