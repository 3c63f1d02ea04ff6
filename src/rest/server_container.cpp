/*
 * Builds the process's container from its environment and connects its parts. Members are
 * initialised in declaration order, so security_ is read from environment_.settings before the
 * session table and authenticator take their limits from it. The observer, operations routes and
 * web module are built last on references to those members. The metrics, readiness check and HTTP
 * server options then reach the container through callbacks that capture this or raw pointers.
 */
#include "rest/server_container.h"

#include "operations/access_log.h"
#include "rest/database_login.h"
#include "rest/operations_routes.h"
#include "rest/request_observer.h"
#include "rest/tvaronte.h"
#include "rest/web_module.h"

namespace varonte::rest {

ServerContainer::ServerContainer(ServiceEnvironment environment, std::chrono::milliseconds session_timeout)
    : environment_(std::move(environment)),
      security_(security_settings(environment_.settings)),
      sessions_(session_timeout, security_.max_sessions, security_.max_sessions_per_user),
      authenticator_(environment_.config_path(), security_),
      readiness_(environment_.databases, operations::HealthLogin::from(environment_.settings)),
      observer_(std::make_unique<RequestObserver>(metrics_)),
      operations_(std::make_unique<OperationsRoutes>(registry_, metrics_, readiness_, environment_.program_dir)),
      web_module_(std::make_unique<WebModule>(RestServices{registry_, sessions_, authenticator_, environment_},
                                              *operations_, *observer_)) {
  // A new session's credentials must be a login the database accepts.
  if (environment_.databases)
    authenticator_.set_credential_check(counted_logins(database_login(environment_.databases), metrics_));
  // The callback captures this, so metrics must not call it once the container is gone.
  metrics_.set_open_sessions([this] { return sessions_.open_count(); });
  // The alias is asked of the authenticator each time the callback runs, not copied now.
  readiness_.set_alias([this] { return authenticator_.database_alias(); });
}

// The destructor is defined here, where RequestObserver, OperationsRoutes and WebModule are
// complete types, because their unique_ptr members need that to be destroyed.
ServerContainer::~ServerContainer() = default;

void ServerContainer::set_access_log(std::unique_ptr<operations::AccessLog> log) { observer_->set_access_log(std::move(log)); }

void ServerContainer::set_listening(std::function<bool()> listening) { readiness_.set_listening(std::move(listening)); }

http::Response ServerContainer::handle(const http::Request& request) const { return web_module_->handle(request); }

http::ServerOptions ServerContainer::server_options() {
  http::ServerOptions options;
  options.trusted_proxies = security_.trusted_proxies;
  // Decided from the path alone, so operations routes are not counted against the limit of
  // requests in progress.
  options.outside_limit = [](const http::Request& request) { return OperationsRoutes::handles(request.path); };
  // These lambdas hold raw pointers owned by the container, so the server must stop calling them
  // before the container is destroyed.
  options.on_busy = [observer = observer_.get()](const http::Request& request, const http::Response& response) {
    observer->refused_busy(request, response);
  };
  // Lets the web module answer a request, such as a throttled login, before it takes a request
  // slot.
  options.screen = [web_module = web_module_.get()](const http::Request& request) {
    return web_module->screen(request);
  };
  options.runs_at_once = [web_module = web_module_.get()](const http::Request& request) {
    return web_module->runs_at_once(request);
  };
  return options;
}

}  // namespace varonte::rest
