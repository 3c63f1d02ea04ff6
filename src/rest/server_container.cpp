#include "rest/server_container.h"

#include "rest/database_login.h"
#include "rest/tvaronte.h"
#include "rest/web_module.h"

namespace varonte::rest {

ServerContainer::ServerContainer(ServiceEnvironment environment, std::chrono::milliseconds session_timeout)
    : environment_(std::move(environment)),
      sessions_(session_timeout),
      authenticator_(environment_.config_path()),
      web_module_(std::make_unique<WebModule>(RestServices{registry_, sessions_, authenticator_, environment_})) {
  // A new session's credentials must be a login the database accepts.
  if (environment_.databases) authenticator_.set_credential_check(database_login(environment_.databases));
}

ServerContainer::~ServerContainer() = default;

http::Response ServerContainer::handle(const http::Request& request) const { return web_module_->handle(request); }

}  // namespace varonte::rest
