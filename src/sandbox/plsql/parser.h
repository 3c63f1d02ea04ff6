#pragma once
// Parses an anonymous PL/SQL block into a Program. Errors are Oracle compilation errors
// ("ORA-06550: line L, column C:\nPLS-nnnnn: ..."); procedures are checked against the packages
// here, so a block that calls an unknown one fails before any of it runs.
#include <string_view>

#include "sandbox/packages.h"
#include "sandbox/plsql/ast.h"

namespace varonte::sandbox::plsql {

Program parse_block(std::string_view text, const Packages& packages);

}  // namespace varonte::sandbox::plsql
