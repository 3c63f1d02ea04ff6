#pragma once
// The real HTTP server with every registered service in front of a sandbox ERP: its program
// folder is a temporary directory whose config.ini names the sandbox's alias, and new sessions
// are admitted by a database login.
#include <functional>
#include <optional>
#include <string>

#include "common/ini_file.h"
#include "rest/rest_test_server.h"
#include "sandbox_databases.h"

namespace varonte::common::testing {

using varonte::testing::HttpResult;

class SandboxServer {
 public:
  // config: extra config.ini lines (e.g. a [Regional] section); more: services of the test;
  // tls: serve HTTPS too, with that certificate.
  explicit SandboxServer(const SandboxDatabases& sandbox, const std::string& config = "",
                         const std::function<void(rest::ServiceRegistry&)>& more = {},
                         const std::optional<http::TlsSettings>& tls = std::nullopt)
      : config_written_(write_config(dir_, sandbox.alias(), config)),
        container_(environment(dir_, sandbox)),
        server_([this](const http::Request& request) { return container_.handle(request); },
                container_.server_options()) {
    rest::register_services(container_.registry());
    if (more) more(container_.registry());
    if (tls) server_.use_tls(*tls);
    server_.start(http::Listeners{.address = "127.0.0.1", .plain_port = 0,
                                  .tls_port = tls ? std::optional<std::uint16_t>(0) : std::nullopt});
  }

  rest::ServerContainer& container() { return container_; }
  const rest::testing::TemporaryProgramDir& dir() const { return dir_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(server_.port()) + path; }
  // With tls given to the constructor.
  std::string https_url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(server_.tls_port()) + path;
  }

  // A call that opens a new session with these credentials.
  HttpResult call(const std::string& method, const std::string& path, const std::string& body = "",
                  const std::string& user = "frame", const std::string& password = "segredo") const {
    return varonte::testing::http(
        {.method = method, .url = url(path), .body = body, .basic_auth = std::pair(user, password)});
  }
  // A call in an open session.
  HttpResult in_session(const std::string& session, const std::string& method, const std::string& path,
                        const std::string& body = "") const {
    return varonte::testing::http(
        {.method = method, .url = url(path), .body = body, .headers = {{"Pragma", "dssession=" + session}}});
  }

 private:
  static bool write_config(const rest::testing::TemporaryProgramDir& dir, const std::string& alias,
                           const std::string& config) {
    dir.write("config.ini", "[Server]\nDatabase=" + alias + "\nPort=8080\n" + config);
    return true;
  }
  static rest::ServiceEnvironment environment(const rest::testing::TemporaryProgramDir& dir,
                                              const SandboxDatabases& sandbox) {
    rest::ServiceEnvironment environment;
    environment.program_dir = dir.path().string();
    environment.program_file = (dir.path() / "varonte-api").string();
    environment.databases = sandbox.databases();
    environment.settings = IniFile::load(environment.config_path());
    return environment;
  }

  rest::testing::TemporaryProgramDir dir_;
  bool config_written_;
  rest::ServerContainer container_;
  http::Server server_;
};

}  // namespace varonte::common::testing
