#pragma once
// Argument and result conversions shared by the sandbox ERP's package implementations.
#include <cstddef>
#include <string>
#include <vector>

#include "db/value.h"
#include "sandbox/session.h"

namespace varonte::sandbox::erp {

// The argument as text; "" for NULL or a missing argument.
std::string text_argument(const std::vector<db::Value>& args, std::size_t i);

// The argument as a number (integer when integral), NULL for NULL or a missing argument.
db::Value number_argument(const std::vector<db::Value>& args, std::size_t i);

// Text as Oracle stores it: the empty text is NULL.
db::Value text_value(std::string text);

// The first column of the first row, NULL when there is none.
db::Value first_value(const Rows& rows);

// A package variable of the session, or the fallback when it is unset or NULL.
db::Value package_variable(const Session& session, const char* name, db::Value fallback = {});

// A refusal of a package: "ORA-<code>: <message>" with that code (20000 to 20999).
[[noreturn]] void refuse(int code, const std::string& message);

}  // namespace varonte::sandbox::erp
