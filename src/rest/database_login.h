#pragma once
// The credential check of new sessions: the credentials are tried with a real database login on
// the session's alias before the session is created.
#include <memory>

#include "rest/authentication.h"

namespace varonte::db {
class Databases;
}
namespace varonte::operations {
class Metrics;
}

namespace varonte::rest {

// A login the database refuses (invalid user or password, locked account, no right to log in)
// refuses the credentials (401); any other failure (unknown alias, database unreachable) is an
// error whose message is answered with status 500, and no session is created.
Authenticator::CredentialCheck database_login(std::shared_ptr<db::Databases> databases);

// The check, with each refusal and failure counted in the metrics.
Authenticator::CredentialCheck counted_logins(Authenticator::CredentialCheck check, operations::Metrics& metrics);

}  // namespace varonte::rest
