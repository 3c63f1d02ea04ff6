#pragma once
// Sandbox ERP databases for the tests: the ERP's definition followed by the test's own data files
// (tests/fixtures/common), in a temporary data file that lives as long as the object.
#include <memory>
#include <string>
#include <vector>

#include "common/converter.h"
#include "db/driver.h"
#include "db/query.h"
#include "sandbox/sandbox_driver.h"

namespace varonte::common::testing {

class SandboxDatabases {
 public:
  // alias: the database name sessions use; data_files: file names under tests/fixtures/common, or
  // absolute paths; packages: the ERP's packages as the test wants them (kept alive by the test).
  SandboxDatabases(const std::string& alias, const std::vector<std::string>& data_files,
                   const sandbox::Packages* packages = nullptr)
      : alias_(alias) {
    if (packages)
      databases_->add_driver("sandbox", [packages](const db::DatabaseSettings& settings) {
        return std::make_shared<sandbox::SandboxDriver>(sandbox::SandboxDriver::settings_from(settings), *packages);
      });
    else
      sandbox::register_sandbox_driver(*databases_);
    std::string file_list = std::string(VARONTE_PROGRAM_DIR) + "/sandbox/erp_schema.sql";
    for (const auto& file : data_files)
      file_list += "," + (file.starts_with('/') ? file : std::string(VARONTE_FIXTURES_DIR) + "/common/" + file);
    db::DatabaseSettings settings;
    settings.driver = "sandbox";
    settings.values = {{"DataFile", ":memory:"}, {"Seed", file_list}, {"JournalSize", "10000"}};
    databases_->configure(alias, settings);
    driver_ = std::dynamic_pointer_cast<sandbox::SandboxDriver>(databases_->driver_for(alias));
  }

  const std::shared_ptr<db::Databases>& databases() const { return databases_; }
  sandbox::SandboxDriver& driver() const { return *driver_; }
  const std::shared_ptr<sandbox::SandboxDriver>& shared_driver() const { return driver_; }
  const std::string& alias() const { return alias_; }

  // The statements the database received since the last call, without the ones of logging in.
  std::vector<std::string> statements() const {
    std::vector<std::string> texts;
    for (const auto& entry : driver_->journal()) texts.push_back(entry.sql);
    driver_->clear_journal();
    return texts;
  }
  // Runs statements as the database's owner (setting up or checking data).
  void run(const std::string& script) const { driver_->run_script(script); }
  // The rows of a query run by the owner, as a JSON text ("null" without rows).
  std::string rows(const std::string& sql) const {
    db::Connector owner(driver_->connect_as_owner());
    db::Query query(owner, {.sql = {sql}});
    query.open();
    return json::write(AsJSONArray(query));
  }
  // COUNT(*) of a table under a condition.
  double count(const std::string& table, const std::string& condition = "1 = 1") const {
    db::Connector owner(driver_->connect_as_owner());
    db::Query query(owner, {.sql = {"select count(*) from " + table + " where " + condition}});
    query.open();
    return query.field(std::size_t{0}).as_float();
  }

 private:
  std::string alias_;
  std::shared_ptr<db::Databases> databases_ = std::make_shared<db::Databases>();
  std::shared_ptr<sandbox::SandboxDriver> driver_;
};

}  // namespace varonte::common::testing
