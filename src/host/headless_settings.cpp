#include "host/headless_settings.h"

#include <filesystem>
#include <fmt/format.h>

#include "host/port_number.h"
#include "host/server_config.h"

namespace varonte::host {

HeadlessSettings resolve_headless_settings(const HeadlessOptions& options, const IniFile& ini) {
  ServerConfig file = read_server_config(ini);
  HeadlessSettings settings;
  settings.config_file = headless_config_file(options);
  settings.database = options.database.value_or(file.database);
  if (options.port) {
    settings.port = *options.port;
  } else {
    try {
      settings.port = parse_port(file.port);
    } catch (const PortError& e) {
      throw ConfigError(fmt::format("{}: [Server] Port: {}", settings.config_file, e.what()));
    }
  }
  return settings;
}

std::string headless_config_file(const HeadlessOptions& options) {
  return options.config_file.value_or(kWorkingDirConfig);
}

IniFile load_headless_config(const HeadlessOptions& options) {
  std::string path = headless_config_file(options);
  if (options.config_file && !std::filesystem::is_regular_file(path))
    throw ConfigError(fmt::format("configuration file '{}' not found", path));
  return IniFile::load(path);
}

}  // namespace varonte::host
