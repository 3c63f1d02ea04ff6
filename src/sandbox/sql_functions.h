#pragma once
// Oracle's built-in SQL functions (NVL, DECODE, TO_CHAR, TRUNC, LPAD, SUBSTR, SYS_CONTEXT...) as
// SQLite functions, and the hooks through which translated statements reach the session:
// ORA_SYSDATE(JULIANDAY('now')), ORA_USER(), ORA_NEXTVAL('S.SEQ'), ORA_CURRVAL('S.SEQ'), ORA_CONCAT(a, b, ...)
// and ORA_CALL('SCHEMA.PKG.FUNC', args...) for the ERP's package functions.
#include <cstdint>
#include <string>
#include <vector>

#include "db/value.h"

struct sqlite3;

namespace varonte::sandbox {

// What the functions of one SQLite handle need from the session that currently uses it.
class SqlSession {
 public:
  virtual ~SqlSession() = default;
  virtual std::string session_user() const = 0;
  virtual std::int64_t next_value(const std::string& sequence) = 0;     // "SCHEMA.NAME"
  virtual std::int64_t current_value(const std::string& sequence) = 0;  // of this session
  virtual db::Value call_function(const std::string& name, const std::vector<db::Value>& args) = 0;
  virtual std::string sys_context(const std::string& name_space, const std::string& parameter) const = 0;
  virtual std::string nls(const std::string& parameter) const = 0;  // "NLS_DATE_FORMAT", ...
};

// The session whose statements run on a handle; set while a connection borrows the handle.
struct SessionSlot {
  SqlSession* session = nullptr;
};

// Registers every function on the handle; slot must outlive it.
void register_sql_functions(sqlite3* db, SessionSlot* slot);

}  // namespace varonte::sandbox
