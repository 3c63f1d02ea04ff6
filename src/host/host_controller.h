#pragma once
// What the operator window does, without the widgets: reading and writing config.ini, starting
// and stopping the HTTP server, and which controls are enabled in each state.
#include <functional>
#include <stdexcept>
#include <string>

#include "host/server_config.h"
#include "http/server.h"

namespace varonte::host {

// Why the server could not start; what() is the text for the operator.
class StartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ControlStates {
  bool start = false;
  bool stop = false;
  bool port = false;
  bool database = true;  // always editable; a change applies from the next Start
};

class HostController {
 public:
  // config_path is relative to the working directory at the time of each read and write.
  HostController(http::Server& server, std::function<void()> terminate_sessions,
                 std::string config_path = "config.ini");

  // The values the window shows when it is created (defaults for a missing file or key).
  ServerConfig load_config() const;

  // Start: writes both values to config.ini, then serves on the port (see start_server).
  // The values are written even when the port then turns out to be unusable.
  void start(const ServerConfig& values);
  // Serves on all local addresses on that port unless already serving. Throws PortError for a
  // port text that is not a valid port and StartError when the port cannot be bound; the
  // server then stays stopped.
  void start_server(const std::string& port_text);
  // Ends every server session, then closes the listener and all connections.
  void stop();

  bool serving() const;
  ControlStates control_states() const;

  // The address of this server's root on the local machine, for the browser.
  static std::string browser_url(const std::string& port_text);

 private:
  http::Server& server_;
  std::function<void()> terminate_sessions_;
  std::string config_path_;
};

}  // namespace varonte::host
