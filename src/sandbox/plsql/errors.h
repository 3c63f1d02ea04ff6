#pragma once
// Oracle error texts raised by the PL/SQL runner, and the predefined exception names.
#include <optional>
#include <string>
#include <string_view>

#include "db/driver.h"

namespace varonte::sandbox::plsql {

// "ORA-<code 5 digits>: <text>" with that code.
db::DatabaseError oracle_error(int code, std::string_view text);

// A compilation error of the block: "ORA-06550: line L, column C:\n<pls>" (code 6550).
db::DatabaseError compile_error(int line, int column, std::string_view pls_text);
db::DatabaseError undeclared(int line, int column, std::string_view identifier);  // PLS-00201

// The Oracle error number of an error: its code, else the number after "ORA-" at the start of
// its text, else 0.
int error_code(const db::DatabaseError& error);

// Oracle error number of a predefined exception name (NO_DATA_FOUND -> 1403); nullopt when the
// name is not predefined.
std::optional<int> predefined_exception(std::string_view upper_name);

// The error a predefined exception raises ("ORA-01403: no data found").
db::DatabaseError predefined_error(int code);

// SQLCODE of an error: +100 for no data, -code otherwise (+1 for a user-defined exception).
int sqlcode_of(int code);

}  // namespace varonte::sandbox::plsql
