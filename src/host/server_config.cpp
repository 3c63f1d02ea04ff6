/*
 * Reads and writes the Database and Port keys of [Server]. A write loads the file first, so its
 * other sections and keys are saved again unchanged.
 */
#include "host/server_config.h"

namespace varonte::host {
namespace {

constexpr const char* kServerSection = "Server";

}  // namespace

ServerConfig read_server_config(const IniFile& ini) {
  return {ini.get(kServerSection, "Database", kDefaultDatabase), ini.get(kServerSection, "Port", kDefaultPort)};
}

void write_server_config(const std::string& path, const ServerConfig& config) {
  IniFile ini = IniFile::load(path);
  ini.set(kServerSection, "Database", config.database);
  ini.set(kServerSection, "Port", config.port);
  ini.save(path);
}

}  // namespace varonte::host
