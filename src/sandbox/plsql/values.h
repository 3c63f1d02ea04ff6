#pragma once
// Implicit conversions between PL/SQL values, as Oracle applies them on assignment.
#include <string>
#include <string_view>

#include "db/value.h"
#include "sandbox/plsql/ast.h"

namespace varonte::sandbox::plsql {

// Text of a value as Oracle converts it implicitly (numbers without leading "0" before the
// point, dates as DD/MM/YYYY HH24:MI:SS, NULL as the empty text).
std::string text_of(const db::Value& value);

// A number read from text (blanks around it allowed): an integer when it fits, else an exact
// decimal. Throws "ORA-06502: PL/SQL: numeric or value error: character to number conversion
// error" when the text is no number.
db::Value number_from_text(std::string_view text);

// Whether a condition's value holds: a non-zero number (NULL is not true).
bool is_true(const db::Value& value);

// The value converted for a variable of that type; "ORA-06502" when it does not fit.
db::Value convert_for(const TypeSpec& type, db::Value value);

}  // namespace varonte::sandbox::plsql
