#include "rest/authentication.h"

#include "common/ini_file.h"
#include "rest/base64.h"
#include "rest/text_util.h"

namespace varonte::rest {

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
  if (colon == std::string::npos) return {*decoded, {}};
  return {decoded->substr(0, colon), decoded->substr(colon + 1)};
}

std::string Authenticator::database_alias() const {
  return database_alias_ ? *database_alias_ : IniFile::load(config_path_).get("Server", "Database", "");
}

Authentication Authenticator::authenticate(const Credentials& credentials) const {
  if (credentials.user.empty()) return {AuthenticationOutcome::RefusedWithoutUser, {}};
  if (credentials.password.empty()) return {AuthenticationOutcome::Refused, {}};
  SessionLogin login{database_alias(), credentials.user, credentials.password};
  if (check_ && !check_(login)) return {AuthenticationOutcome::Refused, {}};
  return {AuthenticationOutcome::Accepted,
          {{"database", login.database}, {"username", login.username}, {"password", login.password}}};
}

}  // namespace varonte::rest
