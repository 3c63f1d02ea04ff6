#pragma once
// The [Server] section of config.ini: the database alias and the HTTP port.
#include <string>

#include "common/ini_file.h"

namespace varonte::host {

inline constexpr const char* kDefaultDatabase = "HOMO_VERDALIS";
inline constexpr const char* kDefaultPort = "8080";

// The two values the operator chooses, as text (the port is converted only when serving).
struct ServerConfig {
  std::string database = kDefaultDatabase;
  std::string port = kDefaultPort;
};

// [Server] Database and Port, with the defaults above for missing keys.
ServerConfig read_server_config(const IniFile& ini);
// Writes both values into the file (created if missing; its other lines are kept).
// Throws std::runtime_error when the file cannot be written.
void write_server_config(const std::string& path, const ServerConfig& config);

}  // namespace varonte::host
