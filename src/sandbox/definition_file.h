#pragma once
// Definition files of the sandbox ERP (schema and data scripts in the ERP's own dialect), split
// into statements the SQL*Plus way: a statement ends at a ';' outside quotes and comments; a
// PL/SQL block (BEGIN/DECLARE) and a CREATE TRIGGER end at a line holding only '/'.
#include <string>
#include <string_view>
#include <vector>

namespace varonte::sandbox {

struct ScriptStatement {
  std::string text;
  int line = 1;  // where it starts
};

// Throws std::invalid_argument for an unterminated quote or comment.
std::vector<ScriptStatement> split_script(std::string_view script);

}  // namespace varonte::sandbox
