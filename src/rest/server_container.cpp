#include "rest/server_container.h"

#include "inventory/estoque_api.h"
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

// A service folder adds its class's factory and methods through one function called here, e.g.
//   add_estoque_api_methods(registry.add_class("TEstoqueAPI", Lifetime::Invocation));
// with `void add_estoque_api_methods(ServiceClassBuilder)` declared in that folder.
void register_services(ServiceRegistry& registry) {
  registry.add_class("TVaronteApi", Lifetime::Session);
  add_tvaronte_methods(registry.add_class("TVaronte", Lifetime::Invocation));
  registry.add_class("TComercialAPI", Lifetime::Invocation);
  inventory::add_estoque_api_methods(registry.add_class("TEstoqueAPI", Lifetime::Invocation));
  registry.add_class("TContabilAPI", Lifetime::Session);
  registry.add_class("TProducaoAPI", Lifetime::Session);
}

}  // namespace varonte::rest
