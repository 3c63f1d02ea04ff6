#pragma once
// varonte-api sql [--config FILE] [--database ALIAS] [--user USER] "STATEMENT"
// Runs one SQL statement or PL/SQL block through the database driver the services use and prints
// its rows as a JSON array of objects keyed by lower-case column names. The password comes from
// the environment variable VARONTE_PASSWORD; on a sandbox, no --user means the sandbox's owner.
#include <iosfwd>
#include <string>
#include <vector>

namespace varonte::host {

// args: the words after "sql". Returns the exit status (0 done, 1 database error, 2 usage).
int run_sql_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace varonte::host

// Entry point from main(): argv[1] is "sql".
int run_sql_command(int argc, char** argv);
