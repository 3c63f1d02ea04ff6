#pragma once
// Oracle's operators on a translated expression: `+ - * /` become calls of ORA_ADD, ORA_SUB,
// ORA_MUL and ORA_DIV (date arithmetic, texts converted to numbers, results free of binary
// fractions), and a text literal or bind compared (`= <> < > <= >=`, BETWEEN, IN lists) with a
// numeric expression or NUMBER column converts to a number (TO_NUMBER, ORA-01722 when it is not
// one), compared with a date expression or DATE column to a date (TO_DATE with the session's date
// format), as Oracle converts implicitly. The converted text stays a constant, so a column's
// index stays usable. A text-valued expression (a VARCHAR2 column, TO_CHAR, SUBSTR, ||...)
// compared with a numeric one converts to a number too, as Oracle converts it.
#include <functional>

#include "sandbox/sql_tree.h"

namespace varonte::sandbox {

// What an operand is known to hold whatever the data.
enum class KnownType { Unknown, Number, Date, Text };

// The declared type of the column a translated operand names (bare or qualified) among the tables
// the expression sees; Unknown for anything else.
using ColumnTypes = std::function<KnownType(const Nodes& operand)>;

// Rewrites one level of nodes; groups are expected to be rewritten already.
Nodes oracle_operators(const Nodes& nodes, const ColumnTypes& column_type);

}  // namespace varonte::sandbox
