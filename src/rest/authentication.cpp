/*
 * Turns a Basic Authorization header into credentials and decides whether a login is accepted.
 * Authenticator owns a LoginThrottle, whose address file sits next to the config, and, once a
 * credential check is set, a LoginChecks that runs that check under the configured limits.
 * authenticate refuses an empty user and passes every other login through admit, which asks the
 * throttle first and records the outcome afterwards. On success it returns the database, user and
 * password as session data.
 */
#include "rest/authentication.h"

#include <filesystem>

#include "common/ini_file.h"
#include "common/secret_text.h"
#include "rest/base64.h"
#include "rest/login_checks.h"
#include "rest/login_throttle.h"
#include "rest/text_util.h"

namespace varonte::rest {

Credentials::~Credentials() { wipe_secret(password); }

// An absent header, a blank one, another scheme or text that does not decode all give empty
// credentials. Only the first colon splits, so a decoded "ana:x:y" gives user "ana" and password
// "x:y"; without a colon, the whole text is the user and the password stays empty.
Credentials basic_credentials(const std::string* authorization_header) {
  if (!authorization_header) return {};
  std::string_view header = *authorization_header;
  std::size_t start = header.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  header.remove_prefix(start);
  constexpr std::string_view kScheme = "Basic ";
  if (!istarts_with(header, kScheme)) return {};
  header.remove_prefix(kScheme.size());
  std::optional<std::string> decoded = base64_decode(header);
  if (!decoded) return {};
  std::size_t colon = decoded->find(':');
  Credentials credentials;
  credentials.user = decoded->substr(0, colon);
  if (colon != std::string::npos) credentials.password = decoded->substr(colon + 1);
  wipe_secret(*decoded);
  return credentials;
}

namespace {

// known_addresses.txt in [Security] StateFolder; a relative folder, and none, is the program's
// (the folder of config.ini).
std::string known_addresses_file(const std::string& config_path, const std::string& state_folder) {
  namespace fs = std::filesystem;
  // Example: a config at /opt/app/config.ini with the folder "state" gives
  // /opt/app/state/known_addresses.txt.
  const fs::path program_dir = fs::path(config_path).parent_path();
  return (program_dir / fs::path(state_folder) / "known_addresses.txt").lexically_normal().string();
}

}  // namespace

Authenticator::Authenticator(std::string config_path, const SecuritySettings& settings)
    : config_path_(std::move(config_path)),
      settings_(settings),
      throttle_(std::make_unique<LoginThrottle>(settings.throttle,
                                                known_addresses_file(config_path_, settings.state_folder))) {}

Authenticator::~Authenticator() = default;

void Authenticator::set_credential_check(CredentialCheck check) {
  check_ = std::move(check);
  if (check_ && !checks_) checks_ = std::make_unique<LoginChecks>(settings_.login_checks, settings_.login_timeout);
}

// A pair that is cooling down is refused without counting a new failure. An empty password always
// fails; when no check is set, any other password passes.
bool Authenticator::admit(const SessionLogin& login, std::string_view address) const {
  if (throttle_->cooling_down(address, login.username)) return false;
  if (login.password.empty() || (check_ && !checks_->run([check = check_, login] { return check(login); }))) {
    throttle_->failed(address, login.username);
    return false;
  }
  throttle_->succeeded(address, login.username);
  return true;
}

bool Authenticator::cooling_down(std::string_view address, std::string_view user) const {
  return throttle_->cooling_down(address, user);
}

std::string Authenticator::database_alias() const {
  return database_alias_ ? *database_alias_ : IniFile::load(config_path_).get("Server", "Database", "");
}

Authentication Authenticator::authenticate(const Credentials& credentials, std::string_view address) const {
  if (credentials.user.empty()) return {AuthenticationOutcome::RefusedWithoutUser, {}};
  SessionLogin login{database_alias(), credentials.user, credentials.password};
  if (!admit(login, address)) return {AuthenticationOutcome::Refused, {}};
  // Moved in one by one: a map built from an initializer list would copy the password.
  Authentication accepted{AuthenticationOutcome::Accepted, {}};
  accepted.session_data.emplace("database", std::move(login.database));
  accepted.session_data.emplace("username", std::move(login.username));
  accepted.session_data.emplace("password", std::move(login.password));
  return accepted;
}

}  // namespace varonte::rest
