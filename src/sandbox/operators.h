#pragma once
// Oracle's operators on a translated expression: `+ - * /` become calls of ORA_ADD, ORA_SUB,
// ORA_MUL and ORA_DIV (date arithmetic, texts converted to numbers, results free of binary
// fractions), and a text literal or bind compared (`= <> < > <= >=`, BETWEEN, IN lists) with a
// numeric expression converts to a number (TO_NUMBER, ORA-01722 when it is not one), compared
// with a date expression or DATE column to a date (TO_DATE with the session's date format), as
// Oracle converts implicitly.
// A comparison with a bare NUMBER column keeps its text: SQLite's column affinity converts it and
// the column's index stays usable.
#include <functional>

#include "sandbox/sql_tree.h"

namespace varonte::sandbox {

// Whether a translated operand (a column name, bare or qualified) names a DATE column of the
// tables the expression sees.
using DateColumnTest = std::function<bool(const Nodes& operand)>;

// Rewrites one level of nodes; groups are expected to be rewritten already.
Nodes oracle_operators(const Nodes& nodes, const DateColumnTest& date_column);

}  // namespace varonte::sandbox
