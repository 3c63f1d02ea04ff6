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
  // wins for an alias named in both). database, when given, replaces the alias that sessions
  // use (headless --database); otherwise sessions use the one of config.ini beside the program.
  ServiceCore(const std::string& program_dir, const std::string& config_file,
              const std::optional<std::string>& database);
  ~ServiceCore();
  ServiceCore(const ServiceCore&) = delete;
  ServiceCore& operator=(const ServiceCore&) = delete;

  // Answers one HTTP request; safe to call from many threads at once.
  http::Handler handler();
  // Ends every server session; their identifiers are refused afterwards.
  void terminate_sessions();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace varonte::host
