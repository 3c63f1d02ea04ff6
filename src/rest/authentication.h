#pragma once
// Admission of HTTP callers that open a new server session, and the database login stored in
// that session for every later call.
#include <functional>
#include <optional>
#include <string>

#include "rest/session_manager.h"

namespace varonte::rest {

struct Credentials {
  std::string user;
  std::string password;
};

// Credentials of an "Authorization: Basic <base64 of user:password>" header: the user name is
// the text before the first colon, the password the rest. Empty when the header is absent, of
// another scheme or not valid Base64.
Credentials basic_credentials(const std::string* authorization_header);

enum class AuthenticationOutcome {
  Accepted,
  RefusedWithoutUser,  // empty user name: answered 403 without body
  Refused,             // answered 401 with the Basic challenge
};

struct Authentication {
  AuthenticationOutcome outcome = AuthenticationOutcome::Refused;
  SessionData session_data;  // when accepted: "database", "username", "password"
};

class Authenticator {
 public:
  // Optional check of new credentials (e.g. a database login with them): true accepts, false
  // refuses (401). An exception is answered 500 with its message and opens no session.
  using CredentialCheck = std::function<bool(const SessionLogin&)>;

  // config_path: config.ini beside the program file, read at every authentication so that the
  // alias the operator saves takes effect for the next new session.
  explicit Authenticator(std::string config_path) : config_path_(std::move(config_path)) {}

  // Set before the server serves.
  void set_credential_check(CredentialCheck check) { check_ = std::move(check); }
  // A fixed database alias for new sessions instead of config.ini's (the host's --database).
  void set_database_alias(std::optional<std::string> alias) { database_alias_ = std::move(alias); }

  // Thread-safe.
  Authentication authenticate(const Credentials& credentials) const;
  // The database alias a new session gets now.
  std::string database_alias() const;

 private:
  std::string config_path_;
  CredentialCheck check_;
  std::optional<std::string> database_alias_;
};

}  // namespace varonte::rest
