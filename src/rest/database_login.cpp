/*
 * Builds the credential checks for new sessions: one that tries a real database connection, and
 * one that wraps another check and counts its outcomes.
 */
#include "rest/database_login.h"

#include "common/secret_text.h"
#include "db/driver.h"
#include "db/logon_denied.h"
#include "operations/metrics.h"

namespace varonte::rest {

Authenticator::CredentialCheck database_login(std::shared_ptr<db::Databases> databases) {
  return [databases = std::move(databases)](const SessionLogin& login) {
    db::ConnectParams params{login.database, login.username, login.password};
    WipedAtExit wiped(params.password);
    try {
      databases->connect(params);
      return true;
    } catch (const db::DatabaseError& error) {
      // Only a logon denial becomes false (401); any other database error is rethrown to the
      // caller.
      if (db::logon_denied(error)) return false;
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
