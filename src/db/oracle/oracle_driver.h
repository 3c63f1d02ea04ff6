#pragma once
// The production database: Oracle through its client library (OCI), loaded at run time. An
// alias without a Driver= section is an Oracle connect name; Driver=oracle with Connect= names
// it explicitly. Settings: oracle_settings.h.
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "db/driver.h"
#include "db/oracle/oracle_settings.h"
#include "db/oracle/session_pool.h"

namespace varonte {
class IniFile;
}

namespace varonte::db::oracle {

class OracleDriver final : public Driver {
 public:
  // Loads the client library and creates the OCI environment; throws DatabaseError
  // "Oracle client library not available: ..." when the library cannot be loaded.
  OracleDriver(std::string alias, OracleSettings settings);

  // A session of the pool (logging in when none of this login is free).
  std::unique_ptr<Connection> connect(const ConnectParams& params) override;

  const OracleSettings& settings() const { return *settings_; }
  const SessionPool& pool() const { return *pool_; }

 private:
  std::shared_ptr<const OracleSettings> settings_;
  std::shared_ptr<SessionPool> pool_;
};

// Registers the "oracle" driver; oracle_section: the keys of config.ini's [Oracle] section;
// login_cache: [Security] LoginCacheSeconds.
void register_oracle_driver(Databases& databases, std::map<std::string, std::string> oracle_section,
                            std::chrono::seconds login_cache = std::chrono::seconds(60));
// The [Oracle] keys of these files, later files overriding earlier ones.
std::map<std::string, std::string> oracle_section(std::initializer_list<const IniFile*> files);

}  // namespace varonte::db::oracle
