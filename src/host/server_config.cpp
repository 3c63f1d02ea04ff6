#include "host/server_config.h"

#include <algorithm>
#include <cctype>

namespace varonte::host {
namespace {

constexpr const char* kServerSection = "Server";

bool same_name(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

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

std::vector<db::DatabaseSettings> database_aliases(const IniFile& ini, const std::string& config_dir) {
  std::vector<db::DatabaseSettings> aliases;
  for (const std::string& name : ini.sections()) {
    auto driver = ini.get(name, "Driver");
    if (same_name(name, kServerSection) || !driver) continue;
    db::DatabaseSettings settings;
    settings.alias = name;
    settings.driver = *driver;
    for (auto& [key, value] : ini.section(name)) settings.values.emplace(key, value);
    settings.base_dir = config_dir;
    aliases.push_back(std::move(settings));
  }
  return aliases;
}

}  // namespace varonte::host
