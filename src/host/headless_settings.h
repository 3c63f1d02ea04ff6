#pragma once
// What headless mode serves: the configuration file's [Server] values with the command line's
// options taking precedence. Nothing is written back.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "common/ini_file.h"
#include "host/command_line.h"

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
};

// Combines the options with the [Server] values of ini (already read from config_file).
// Throws ConfigError when the port comes from the file and is not a valid port.
HeadlessSettings resolve_headless_settings(const HeadlessOptions& options, const IniFile& ini);

// The configuration file headless mode reads. A file named by --config must exist (ConfigError
// otherwise); the working directory's config.ini may be missing, and then defaults apply.
IniFile load_headless_config(const HeadlessOptions& options);
std::string headless_config_file(const HeadlessOptions& options);

}  // namespace varonte::host
