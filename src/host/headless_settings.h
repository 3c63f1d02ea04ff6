#pragma once
// What headless mode serves: the configuration file's [Server] values with the command line's
// options taking precedence. Nothing is written back.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/ini_file.h"
#include "host/command_line.h"
#include "http/server.h"

namespace varonte::host {

inline constexpr const char* kWorkingDirConfig = "config.ini";

class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct HeadlessSettings {
  std::string config_file;  // --config, else config.ini in the working directory
  std::string database;
  std::uint16_t port = 0;
  bool plain_http = true;                 // PlainHttp: serve plain HTTP on port
  std::optional<std::uint16_t> tls_port;  // TlsPort: serve HTTPS there
  http::TlsSettings tls;                  // TlsCertificate, TlsKey, TlsMinVersion (with tls_port)

  // The ports to open, on no address yet.
  http::Listeners listeners() const;
};

// Combines the options with the [Server] values of ini (already read from config_file).
// Throws ConfigError, naming the file and key, for a port from the file that is not a valid
// port and for HTTPS values that do not fit together. Relative certificate and key paths are
// taken from the configuration file's folder.
HeadlessSettings resolve_headless_settings(const HeadlessOptions& options, const IniFile& ini);

// The configuration file headless mode reads. A file named by --config must exist (ConfigError
// otherwise); the working directory's config.ini may be missing, and then defaults apply.
IniFile load_headless_config(const HeadlessOptions& options);
std::string headless_config_file(const HeadlessOptions& options);

}  // namespace varonte::host
