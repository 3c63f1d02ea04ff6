#pragma once
// The server container: one per process, created at start-up and kept until exit. It owns the
// service registry, the session table, the authentication handler and the environment of the
// services, and answers every HTTP request through its web module.
//
//   rest::ServerContainer container(environment);
//   rest::register_services(container.registry());
//   http::Server server([&](const http::Request& r) { return container.handle(r); },
//                       container.server_options());
//   container.set_listening([&] { return server.active(); });
//   ...
//   container.terminate_sessions();  // the operator's Stop: every session identifier dies
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "http/message.h"
#include "http/server.h"
#include "operations/metrics.h"
#include "operations/readiness.h"
#include "rest/authentication.h"
#include "rest/security_settings.h"
#include "rest/service_environment.h"
#include "rest/service_registry.h"
#include "rest/session_manager.h"

namespace varonte::operations {
class AccessLog;
}

namespace varonte::rest {

class OperationsRoutes;
class RequestObserver;
class WebModule;

class ServerContainer {
 public:
  // The limits of [Server] MaxSessions, MaxSessionsPerUser and [Security] come from
  // environment.settings.
  explicit ServerContainer(ServiceEnvironment environment,
                           std::chrono::milliseconds session_timeout = SessionManager::kDefaultTimeout);
  ~ServerContainer();
  ServerContainer(const ServerContainer&) = delete;
  ServerContainer& operator=(const ServerContainer&) = delete;

  // Fill the registry and set the credential check before the server serves.
  ServiceRegistry& registry() { return registry_; }
  Authenticator& authenticator() { return authenticator_; }
  SessionManager& sessions() { return sessions_; }
  const ServiceEnvironment& environment() const { return environment_; }

  operations::Metrics& metrics() { return metrics_; }

  // Set before the server serves. The access log: nullptr for none.
  void set_access_log(std::unique_ptr<operations::AccessLog> log);
  // Whether the listener accepts connections, for the readiness check (true when not set).
  void set_listening(std::function<bool()> listening);

  // The handler of the HTTP server: thread-safe, never throws.
  http::Response handle(const http::Request& request) const;
  // The HTTP server's options that keep the operations routes outside the limit of requests in
  // progress, report "busy" refusals, and answer logins refused during a cool-down at once,
  // without taking a request slot.
  http::ServerOptions server_options();

  void terminate_sessions() { sessions_.terminate_all(); }

 private:
  ServiceEnvironment environment_;
  ServiceRegistry registry_;
  SecuritySettings security_;
  SessionManager sessions_;
  Authenticator authenticator_;
  operations::Metrics metrics_;
  operations::ReadinessCheck readiness_;
  std::unique_ptr<RequestObserver> observer_;
  std::unique_ptr<OperationsRoutes> operations_;
  std::unique_ptr<WebModule> web_module_;
};

// Registers the six service classes with their lifetimes, and the methods of each class. This
// is the one list of the services the server publishes (library varonte_services).
void register_services(ServiceRegistry& registry);

}  // namespace varonte::rest
