#pragma once
// Runs anonymous PL/SQL blocks of the ERP dialect against a sandbox session.
#include <string_view>

#include "sandbox/packages.h"
#include "sandbox/session.h"

namespace varonte::sandbox::plsql {

// True when the text (after blanks and comments) starts with BEGIN or DECLARE.
bool is_block(std::string_view text);

// Runs one block (DECLARE ... BEGIN ... [EXCEPTION ...] END;). Binds are IN OUT: a bind that the
// block assigns (":x := ...") is written back. Errors are db::DatabaseError with Oracle-like
// texts; an unhandled RAISE_APPLICATION_ERROR(-20001, 'msg') gives "ORA-20001: msg".
void run_block(Session& session, std::string_view block, Binds& binds, const Packages& packages);

}  // namespace varonte::sandbox::plsql
