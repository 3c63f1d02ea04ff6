/*
 * Puts the operator window's actions into plain calls on the server and the configuration file.
 * start saves both values first and then starts serving through start_server. start_server parses
 * the port and binds on all addresses, turning bind failures into StartError. stop ends sessions
 * before closing the server, and control_states derives the enabled controls from whether the
 * server is active.
 */
#include "host/host_controller.h"

#include "host/listen.h"
#include "host/port_number.h"

namespace varonte::host {

HostController::HostController(http::Server& server, std::function<void()> terminate_sessions,
                               std::string config_path)
    : server_(server), terminate_sessions_(std::move(terminate_sessions)), config_path_(std::move(config_path)) {}

ServerConfig HostController::load_config() const { return read_server_config(IniFile::load(config_path_)); }

void HostController::start(const ServerConfig& values) {
  write_server_config(config_path_, values);
  start_server(values.port);
}

void HostController::start_server(const std::string& port_text) {
  // While serving, the port text is not even parsed, so this call cannot fail.
  if (server_.active()) return;
  // A PortError is thrown here, before any bind is tried.
  std::uint16_t port = parse_port(port_text);
  try {
    // The operator window serves plain HTTP only, never HTTPS.
    listen_on_all_addresses(server_, {.address = {}, .plain_port = port, .tls_port = std::nullopt});
  } catch (const std::system_error& e) {
    throw StartError(bind_error_message(port, e));
  }
}

void HostController::stop() {
  // Sessions end before the listener closes; an empty callback is skipped.
  if (terminate_sessions_) terminate_sessions_();
  server_.stop();
}

bool HostController::serving() const { return server_.active(); }

ControlStates HostController::control_states() const {
  bool serving_now = serving();
  // Example: while serving, only Stop and the database edit are enabled. When stopped, Start and
  // the port edit are enabled as well.
  return {.start = !serving_now, .stop = serving_now, .port = !serving_now, .database = true};
}

std::string HostController::browser_url(const std::string& port_text) {
  return "http://localhost:" + port_text + "/";
}

}  // namespace varonte::host
