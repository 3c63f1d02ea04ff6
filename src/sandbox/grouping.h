#pragma once
// The select-list rules of grouped queries, checked on a block's Oracle text before it is
// translated, since SQLite accepts what Oracle refuses: with GROUP BY, every select item is built
// from GROUP BY expressions, aggregates and constants (ORA-00979); without GROUP BY, a select list
// with an aggregate has no bare column outside one (ORA-00937).
#include <vector>

#include "sandbox/sql_tree.h"

namespace varonte::sandbox {

// Whether the nodes call an aggregate function (COUNT, SUM, ... without OVER) outside subqueries.
bool has_aggregate(const Nodes& nodes);

// Throws db::DatabaseError with ORA-00979 or ORA-00937. items are the select items without
// their aliases; group_by is the GROUP BY clause (empty without one).
void check_grouping(const std::vector<Nodes>& items, const Nodes& group_by);

}  // namespace varonte::sandbox
