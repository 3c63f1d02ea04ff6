#pragma once
// The long-lived service side of the process: the databases, the REST frame and its sessions.
// It exists for the whole life of the process; the HTTP server only starts and stops in front
// of it.
#include <memory>
#include <optional>
#include <string>

#include "http/server.h"

namespace varonte::host {

class ServiceCore {
 public:
  // Configures the database aliases of config.ini beside the program and of config_file (which
  // wins for an alias named in both); the [Security] keys, [Server] MaxSessions,
  // MaxSessionsPerUser and DesktopDatabases of config_file win as well. database, when given, is the alias of every new session
  // (headless mode); otherwise each new session takes the one of config.ini beside the program.
  // The access log follows [Log] of config_file, else of config.ini beside the program; without
  // an AccessLog key it is written to standard error when headless and is off in the window.
  ServiceCore(const std::string& program_file, const std::string& config_file,
              const std::optional<std::string>& database, bool headless);
  ~ServiceCore();
  ServiceCore(const ServiceCore&) = delete;
  ServiceCore& operator=(const ServiceCore&) = delete;

  // Answers one HTTP request; thread-safe, never throws. Valid while this object lives.
  http::Handler handler() const;
  // The options the HTTP server in front of it takes: limits, routes outside them, and the
  // screen that refuses logins during a cool-down before they take a request slot.
  http::ServerOptions server_options();
  // Where the readiness check learns whether the server listens.
  void watch_listener(const http::Server& server);
  // Ends every server session; their identifiers are refused afterwards.
  void terminate_sessions();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace varonte::host
