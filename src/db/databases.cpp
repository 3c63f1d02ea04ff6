/*
 * Keeps the alias registry: driver factories by name, settings per alias from config.ini or code,
 * and one driver per alias built on first use. Names are compared without regard to case through
 * upper-case keys, and one mutex guards all three maps.
 */
#include <utility>

#include "common/ini_file.h"
#include "db/driver.h"
#include "db/names.h"

namespace varonte::db {

std::string DatabaseSettings::value(const std::string& key, const std::string& fallback) const {
  for (const auto& [name, text] : values)
    if (same_name(name, key)) return text;
  return fallback;
}

void Databases::add_driver(const std::string& driver_name, DriverFactory factory) {
  std::lock_guard lock(mutex_);
  factories_[upper_name(driver_name)] = std::move(factory);
}

void Databases::configure(const std::string& alias, DatabaseSettings settings) {
  std::lock_guard lock(mutex_);
  settings.alias = alias;
  // Settings passed without a driver take their Driver value, falling back to oracle.
  if (settings.driver.empty()) settings.driver = settings.value("Driver", "oracle");
  // Dropping the cached driver makes the next driver_for build one from the new settings.
  drivers_.erase(upper_name(alias));
  settings_[upper_name(alias)] = std::move(settings);
}

void Databases::configure_from(const IniFile& ini, const std::string& base_dir) {
  for (const auto& section : ini.sections()) {
    DatabaseSettings settings;
    for (auto& [key, text] : ini.section(section)) settings.values[key] = text;
    settings.driver = settings.value("Driver");
    // Sections without a Driver key are skipped, so other config.ini sections are not taken as
    // aliases.
    if (settings.driver.empty()) continue;
    settings.base_dir = base_dir;
    configure(section, std::move(settings));
  }
}

std::shared_ptr<Driver> Databases::driver_for(const std::string& alias) {
  std::lock_guard lock(mutex_);
  const std::string key = upper_name(alias);
  if (auto found = drivers_.find(key); found != drivers_.end()) return found->second;

  DatabaseSettings settings;
  if (auto configured = settings_.find(key); configured != settings_.end()) {
    settings = configured->second;
  } else {
    settings.alias = alias;
    settings.driver = "oracle";
  }
  auto factory = factories_.find(upper_name(settings.driver));
  if (factory == factories_.end()) {
    // An alias without a section lands here when no oracle factory was added, hence the hint about
    // configuring a sandbox.
    if (same_name(settings.driver, "oracle"))
      throw DatabaseError("Oracle client library not available: alias " + alias +
                          " is not configured as a sandbox in config.ini");
    throw DatabaseError("Database driver '" + settings.driver + "' of alias " + alias + " is not available");
  }
  // The factory runs while the mutex is held, so concurrent first uses of other aliases wait for
  // it.
  auto driver = factory->second(settings);
  drivers_[key] = driver;
  return driver;
}

std::unique_ptr<Connection> Databases::connect(const ConnectParams& params) {
  // params.database is the alias, so the connect name picks the driver.
  return driver_for(params.database)->connect(params);
}

}  // namespace varonte::db
