#pragma once
// A real HTTP server on 127.0.0.1 (ephemeral port) in front of a server container whose
// program folder is a fresh temporary directory holding the web templates and a config.ini.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "http/server.h"
#include "rest/server_container.h"
#include "support/http_client.h"

namespace varonte::rest::testing {

class TemporaryProgramDir {
 public:
  TemporaryProgramDir() {
    char pattern[] = "/tmp/varonte-rest-XXXXXX";
    // mkdtemp replaces the X's in the array with a unique name and creates that folder.
    path_ = ::mkdtemp(pattern);
    // Each test gets its own copy of the templates, so a test may overwrite them without touching
    // the source folder or other tests.
    std::filesystem::copy(std::filesystem::path(VARONTE_PROGRAM_DIR) / "templates", path_ / "templates");
    std::filesystem::create_directories(path_ / "js");
    std::ofstream(path_ / "config.ini") << "[Server]\nDatabase=BANCO_TESTE\nPort=8080\n";
  }
  ~TemporaryProgramDir() {
    // Errors while removing are ignored rather than thrown from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  // Creates any missing folders first; binary mode writes the bytes exactly as given.
  void write(const std::string& relative, const std::string& content) const {
    std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
  }

 private:
  std::filesystem::path path_;
};

// dir_, container_ and server_ are built in their declared order, and the initializer list depends
// on it: the container reads the folder, and the server's handler calls into the container.
class RestTestServer {
 public:
  // config: extra config.ini lines after those of [Server] (e.g. "MaxSessions=3\n[Security]\n...").
  explicit RestTestServer(std::chrono::milliseconds session_timeout = SessionManager::kDefaultTimeout,
                          const std::string& config = "")
      : container_(environment(dir_, config), session_timeout),
        server_([this](const http::Request& request) { return container_.handle(request); },
                container_.server_options()) {}

  // Registers the services, then listens.
  template <class Register>
  void start(Register register_services) {
    register_services(container_.registry());
    // Port 0 lets the system choose a free port; url reads back the port actually bound.
    server_.start(0, "127.0.0.1");
  }
  void stop() { server_.stop(); }

  ServerContainer& container() { return container_; }
  const TemporaryProgramDir& dir() const { return dir_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server_.port()) + path;
  }

  varonte::testing::HttpResult get(const std::string& path, varonte::testing::Headers headers = {}) const {
    return varonte::testing::http({.method = "GET", .url = url(path), .headers = std::move(headers)});
  }
  // A call that opens a new session with basic credentials.
  varonte::testing::HttpResult call(const std::string& method, const std::string& path, const std::string& body = "",
                                    varonte::testing::Headers headers = {}) const {
    return varonte::testing::http({.method = method,
                                   .url = url(path),
                                   .body = body,
                                   .headers = std::move(headers),
                                   .basic_auth = std::pair<std::string, std::string>("usuario", "senha")});
  }

 private:
  static ServiceEnvironment environment(const TemporaryProgramDir& dir, const std::string& config) {
    ServiceEnvironment environment;
    environment.program_dir = dir.path().string();
    environment.program_file = (dir.path() / "varonte-api").string();
    // Only when extra settings are given is config.ini rewritten, with the same [Server] lines
    // ahead of them, and then loaded into the environment's settings.
    if (!config.empty()) {
      dir.write("config.ini", "[Server]\nDatabase=BANCO_TESTE\nPort=8080\n" + config);
      environment.settings = IniFile::load(environment.config_path());
    }
    return environment;
  }

  TemporaryProgramDir dir_;
  ServerContainer container_;
  http::Server server_;
};

// The session identifier of an answer's Pragma header ("dssession=<id>,dssessionexpires=<ms>").
inline std::string session_of(const varonte::testing::HttpResult& result) {
  const std::string* pragma = result.header("Pragma");
  if (!pragma || pragma->rfind("dssession=", 0) != 0) return {};
  // The identifier starts after the 10 characters of "dssession=" and ends before the first comma;
  // with no comma, npos minus 10 still exceeds the length, so the rest of the value is taken.
  return pragma->substr(10, pragma->find(',') - 10);
}

}  // namespace varonte::rest::testing
