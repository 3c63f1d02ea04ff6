#pragma once
// Admission of HTTP callers that open a new server session, and the database login stored in
// that session for every later call. Refused logins are counted per client address and per
// user name; during a cool-down their logins are refused without a database check.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "rest/security_settings.h"
#include "rest/session_manager.h"

namespace varonte::rest {

struct Credentials {
  std::string user;
  std::string password;  // wiped when the object ends
  ~Credentials();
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

class LoginChecks;
class LoginThrottle;

class Authenticator {
 public:
  // Optional check of new credentials (e.g. a database login with them): true accepts, false
  // refuses (401). An exception is answered 500 with its message and opens no session. It runs
  // on a thread of its own, with the time-out and the limit of settings.
  using CredentialCheck = std::function<bool(const SessionLogin&)>;

  // config_path: config.ini beside the program file, read at every authentication so that the
  // alias the operator saves takes effect for the next new session.
  explicit Authenticator(std::string config_path, const SecuritySettings& settings = {});
  ~Authenticator();

  // Set before the server serves.
  void set_credential_check(CredentialCheck check);
  // A fixed database alias for new sessions instead of config.ini's (the host's --database).
  void set_database_alias(std::optional<std::string> alias) { database_alias_ = std::move(alias); }

  // Thread-safe. address: the client's, for counting refused logins.
  Authentication authenticate(const Credentials& credentials, std::string_view address) const;
  // A login checked as a new session's is: refused unchecked during a cool-down, else by the
  // credential check, each refusal counted. For the logins an open session switches to
  // (TVaronte.LoginVaronte). True when accepted; the check's exception passes through.
  bool admit(const SessionLogin& login, std::string_view address) const;
  // True while logins from this address or of this user name are refused unchecked. Quick.
  bool cooling_down(std::string_view address, std::string_view user) const;
  // The database alias a new session gets now.
  std::string database_alias() const;

 private:
  std::string config_path_;
  SecuritySettings settings_;
  CredentialCheck check_;
  std::optional<std::string> database_alias_;
  std::unique_ptr<LoginThrottle> throttle_;
  std::unique_ptr<LoginChecks> checks_;
};

}  // namespace varonte::rest
