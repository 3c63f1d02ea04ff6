/*
 * Builds one Oracle driver per alias. The constructor loads the client library, creates one OCI
 * environment and hands the session pool a factory that logs sessions in within that environment.
 * connect() then checks a session out of the pool for the user and password of the call. Helpers
 * collect the [Oracle] keys from the configuration files and register the driver factory with
 * Databases.
 */
#include "db/oracle/oracle_driver.h"

#include "common/ini_file.h"
#include "db/names.h"
#include "db/oracle/oracle_connection.h"

namespace varonte::db::oracle {

OracleDriver::OracleDriver(std::string alias, OracleSettings settings)
    : settings_(std::make_shared<const OracleSettings>(std::move(settings))) {
  std::shared_ptr<const OciLibrary> library;
  try {
    library = OciLibrary::load(settings_->client_library);
  } catch (const DatabaseError& e) {
    // The library error is thrown again with the alias appended, so that a failure names the alias
    // whose settings led to it.
    throw DatabaseError(std::string(e.what()) + " (alias " + alias + ")");
  }
  auto environment = std::make_shared<const OciEnvironment>(library);
  // The factory captures the environment and settings by shared pointer, so both outlive every
  // session the pool opens, even after the driver is gone.
  auto open = [environment, settings = settings_](const std::string& user, const std::string& password) {
    return std::make_unique<OciSession>(environment, *settings, user, password);
  };
  pool_ = std::make_shared<SessionPool>(alias, open, settings_->pool_size, settings_->idle_timeout,
                                        settings_->pool_wait, settings_->login_cache);
}

std::unique_ptr<Connection> OracleDriver::connect(const ConnectParams& params) {
  return std::make_unique<OracleConnection>(pool_, pool_->checkout(params.user, params.password), settings_);
}

void register_oracle_driver(Databases& databases, std::map<std::string, std::string> oracle_section,
                            std::chrono::seconds login_cache) {
  databases.add_driver("oracle", [section = std::move(oracle_section), login_cache](const DatabaseSettings& alias) {
    OracleSettings settings = oracle_settings(section, alias);
    // The host's LoginCacheSeconds replaces whatever value oracle_settings left.
    settings.login_cache = login_cache;
    return std::make_shared<OracleDriver>(alias.alias, std::move(settings));
  });
}

std::map<std::string, std::string> oracle_section(std::initializer_list<const IniFile*> files) {
  std::map<std::string, std::string> keys;
  for (const IniFile* file : files)
    for (const auto& section : file->sections())
      if (same_name(section, "Oracle"))
        for (const auto& [key, text] : file->section(section)) {
          // Any key that same_name matches to the new one is dropped first, so the later file's
          // spelling and value stand alone. "PoolSize" in the first file and "poolsize" in the
          // second leave only "poolsize" with the second file's text.
          std::erase_if(keys, [&](const auto& known) { return same_name(known.first, key); });
          keys[key] = text;
        }
  return keys;
}

}  // namespace varonte::db::oracle
