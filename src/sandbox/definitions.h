#pragma once
// Data definition of the sandbox ERP in Oracle's syntax: CREATE/DROP of tables, sequences,
// indexes, views, triggers and users, ALTER USER ... IDENTIFIED BY, and the statements a DBA's
// script carries that the sandbox has no use for (GRANT, COMMENT, CREATE ROLE/SYNONYM).
// Trigger bodies are SQLite trigger statements written with the ERP's table names.
#include <string_view>

#include "sandbox/catalog.h"
#include "sandbox/packages.h"
#include "sandbox/sql_tree.h"

namespace varonte::sandbox {

class SqliteHandle;

// True for the statements run_definition takes.
bool is_definition(const Nodes& statement);
// True for CREATE USER / ALTER USER / DROP USER, whose passwords must never be shown.
bool changes_users(const Nodes& statement);

// Creates the sandbox's own tables (users, sequences, constraints) and DUAL in a new data file.
void create_internal_tables(SqliteHandle& handle);

// Runs one definition statement on the handle (inside the caller's transaction). Throws
// db::DatabaseError with Oracle's texts. The caller reloads the catalog afterwards.
void run_definition(const Nodes& statement, SqliteHandle& handle, const Catalog& catalog, const Packages& packages);

}  // namespace varonte::sandbox
