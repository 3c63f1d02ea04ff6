#pragma once
// Oracle's operators on a translated expression: `+ - * /` become calls of ORA_ADD, ORA_SUB,
// ORA_MUL and ORA_DIV (date arithmetic, texts converted to numbers, results free of binary
// fractions), and a comparison of a numeric expression with a text literal or bind converts the
// text to a number (TO_NUMBER, ORA-01722 when it is not one), as Oracle converts implicitly.
// A comparison with a bare column keeps its text: SQLite's column affinity converts it and the
// column's index stays usable.
#include "sandbox/sql_tree.h"

namespace varonte::sandbox {

// Rewrites one level of nodes; groups are expected to be rewritten already.
Nodes oracle_operators(const Nodes& nodes);

}  // namespace varonte::sandbox
