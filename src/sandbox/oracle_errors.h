#pragma once
// SQLite's failures as the Oracle errors the services expect: ORA-00001 with the declared
// constraint name, ORA-02290, ORA-01400, ORA-02291/02292, ORA-00942, ORA-00904, and texts that
// already are Oracle errors (trigger refusals "ORA-20001: ...") passed through.
#include <string>

#include "db/driver.h"
#include "sandbox/catalog.h"
#include "sandbox/translator.h"

namespace varonte::sandbox {

class SqliteError;

// The number of an "ORA-nnnnn: ..." text (20001 for "ORA-20001: ..."), 0 for other texts.
int oracle_code(const std::string& text);

// statement may be null when the failing SQL was not a translated statement.
db::DatabaseError oracle_error(const SqliteError& error, const Catalog& catalog, const Translation* statement);

}  // namespace varonte::sandbox
