#pragma once
// Whether a database error is the database's "logon denied" for the credentials given, as
// opposed to a failure to reach or use the database.
#include "db/driver.h"

namespace varonte::db {

// ORA-01017 invalid username/password, ORA-28000 account locked, ORA-01045 no CREATE SESSION
// privilege, ORA-01005 null password.
inline bool logon_denied(const DatabaseError& error) {
  const int code = error.code();
  return code == 1017 || code == 28000 || code == 1045 || code == 1005;
}

}  // namespace varonte::db
