#include "rest/database_login.h"

#include "db/driver.h"
#include "operations/metrics.h"

namespace varonte::rest {
namespace {

// ORA-01017 invalid username/password, ORA-28000 account locked, ORA-01045 no CREATE SESSION
// privilege, ORA-01005 null password: the database's "logon denied".
bool logon_denied(const db::DatabaseError& error) {
  const int code = error.code();
  return code == 1017 || code == 28000 || code == 1045 || code == 1005;
}

}  // namespace

Authenticator::CredentialCheck database_login(std::shared_ptr<db::Databases> databases) {
  return [databases = std::move(databases)](const SessionLogin& login) {
    try {
      databases->connect({login.database, login.username, login.password});
      return true;
    } catch (const db::DatabaseError& error) {
      if (logon_denied(error)) return false;
      throw;
    }
  };
}

Authenticator::CredentialCheck counted_logins(Authenticator::CredentialCheck check, operations::Metrics& metrics) {
  return [check = std::move(check), &metrics](const SessionLogin& login) {
    bool accepted = false;
    try {
      accepted = check(login);
    } catch (...) {
      metrics.count_login_failed();
      throw;
    }
    if (!accepted) metrics.count_login_refused();
    return accepted;
  };
}

}  // namespace varonte::rest
