#pragma once
// One database session of the sandbox ERP, as the PL/SQL runner and the ERP packages see it:
// the logged-in user with its role, current company and package variables, and the
// Oracle-dialect SQL it can run. The SQLite-backed driver implements it.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/driver.h"
#include "db/value.h"

namespace varonte::sandbox {

// Named binds, names without ':' and matched without regard to case.
using Binds = std::vector<std::pair<std::string, db::Value>>;

struct Rows {
  std::vector<std::string> columns;  // upper case, as Oracle reports unquoted names
  std::vector<std::vector<db::Value>> rows;
};

class Session {
 public:
  virtual ~Session() = default;

  // Oracle-dialect SQL, translated and run in the session's transaction. Errors are
  // db::DatabaseError with Oracle-like texts ("ORA-00942: table or view does not exist").
  virtual Rows query(std::string_view sql, const Binds& binds) = 0;
  virtual std::int64_t execute(std::string_view sql, const Binds& binds) = 0;  // rows affected
  // Value of an Oracle expression, as "SELECT <expression> FROM DUAL" would give it.
  virtual db::Value evaluate(std::string_view expression, const Binds& binds) = 0;

  virtual std::string user() const = 0;  // upper case
  virtual bool role_enabled() const = 0;

  // Package variables by upper-case qualified name ("NORDA.PKG_NORDA.G_CODIGO_EMPRESA");
  // they live as long as the session. The current company is one of them.
  std::map<std::string, db::Value> package_variables;
};

}  // namespace varonte::sandbox
