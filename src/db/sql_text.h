#pragma once
// What the data-access layer reads in SQL text without parsing it: the bind parameters and the
// table that a query's changes are written to. Quoted text, quoted names and comments are skipped.
#include <string>
#include <string_view>
#include <vector>

namespace varonte::db {

// Names of the ":name" binds in order of first appearance, each once (names compared without
// regard to case; the first spelling is kept). ":=" and "::" are no binds.
std::vector<std::string> parameter_names(std::string_view sql);

// The first table of the first FROM clause outside parentheses, as written (with its schema,
// e.g. "norda_mat.estoque"); empty when there is none.
std::string first_from_table(std::string_view sql);

}  // namespace varonte::db
