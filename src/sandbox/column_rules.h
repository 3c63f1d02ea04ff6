#pragma once
// Oracle's rules for a value written into a column, as the bridge applies them to INSERT and
// UPDATE: a NUMBER(p,s) value is rounded to its scale and refused beyond its precision
// (ORA-01438), a text longer than its VARCHAR2/CHAR column is refused (ORA-12899), a text
// written into a NUMBER or DATE column is converted (ORA-01722, the session's date format).
// The translator wraps each written value in one of the SQL functions ORA_FIT_NUMBER,
// ORA_FIT_TEXT and ORA_FIT_DATE; the functions themselves live with the other SQL functions.
#include <string>

#include "sandbox/catalog.h"
#include "sandbox/sql_tree.h"

namespace varonte::sandbox {

// The translated value expression for `column` of `table`, wrapped in the function that fits it
// to the column's declared type (unchanged for a column without rules, e.g. CLOB).
Nodes fitted_to_column(Nodes value, const TableDef& table, const std::string& column);

// ORA-12899 for a text of `actual` characters in a column of `maximum`.
std::string value_too_large(const std::string& quoted_column, long long actual, long long maximum);

}  // namespace varonte::sandbox
