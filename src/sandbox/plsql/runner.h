#pragma once
// Runs anonymous PL/SQL blocks of the ERP dialect against a sandbox session.
//
// The subset understood:
// - DECLARE sections: variables (NUMBER, INTEGER, VARCHAR2(n), DATE, BOOLEAN, x%TYPE, with
//   CONSTANT, NOT NULL, := or DEFAULT), records (cursor%ROWTYPE, table%ROWTYPE), cursors with
//   parameters and defaults, exceptions with PRAGMA EXCEPTION_INIT.
// - Statements: nested BEGIN ... EXCEPTION ... END; assignments to variables, record fields,
//   binds (:x := ..., written back) and package variables (schema.pkg.var, kept in the session);
//   IF/ELSIF/ELSE; LOOP, WHILE, EXIT [WHEN]; numeric FOR [REVERSE]; cursor FOR over a declared
//   cursor or an inline query; OPEN/FETCH INTO/CLOSE with %FOUND, %NOTFOUND, %ISOPEN, %ROWCOUNT;
//   SELECT ... INTO; INSERT/UPDATE/DELETE/MERGE with SQL%ROWCOUNT; procedure calls of the
//   registered packages with positional or named arguments (OUT arguments written back);
//   RAISE_APPLICATION_ERROR; RAISE [name]; NULL; RETURN; COMMIT; ROLLBACK.
// - Handlers: WHEN name [OR name] THEN, with NO_DATA_FOUND, TOO_MANY_ROWS, DUP_VAL_ON_INDEX,
//   ZERO_DIVIDE, INVALID_NUMBER, VALUE_ERROR, INVALID_CURSOR, CURSOR_ALREADY_OPEN, OTHERS and
//   declared exceptions; SQLERRM and SQLCODE.
// Expressions and conditions are Oracle SQL evaluated by the session; inside SQL, column names
// and aliases take precedence over local names, as in Oracle.
#include <string_view>

#include "sandbox/packages.h"
#include "sandbox/session.h"

namespace varonte::sandbox::plsql {

// True when the text (after blanks and comments) starts with BEGIN or DECLARE.
bool is_block(std::string_view text);

// Runs one block (DECLARE ... BEGIN ... [EXCEPTION ...] END;). Binds are IN OUT: a bind that the
// block assigns (":x := ...") is written back. Errors are db::DatabaseError with Oracle-like
// texts; an unhandled RAISE_APPLICATION_ERROR(-20001, 'msg') gives "ORA-20001: msg". A block is
// parsed once per text: one that fails to compile (an unknown procedure, a syntax error) fails
// with "ORA-06550: line L, column C:\nPLS-nnnnn: ..." before any of it runs.
void run_block(Session& session, std::string_view block, Binds& binds, const Packages& packages);

}  // namespace varonte::sandbox::plsql
