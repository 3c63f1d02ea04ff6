#pragma once
// The sandbox ERP as a database driver ("sandbox" in config.ini): the ERP's Oracle SQL and PL/SQL
// run on an SQLite data file. Settings of the alias's section:
//   DataFile=     the SQLite file, relative to the folder of config.ini; created when missing and
//                 kept across restarts. ":memory:" gives a temporary file removed with the driver.
//   Seed=         definition files (comma-separated, same folder rule) run in order, once, when the
//                 data file is created; a file that fails leaves no data file behind.
//   RolePassword= the password of SET ROLE NORDA_USER (default: the ERP's).
//   BusyTimeout=  milliseconds a statement waits for another connection's write (default 10000).
//   JournalSize=  statements kept in the journal, for tests (default 0: none).
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "db/driver.h"
#include "sandbox/journal.h"
#include "sandbox/packages.h"
#include "sandbox/sandbox_core.h"

namespace varonte::sandbox {

class SandboxDriver : public db::Driver {
 public:
  // Opens the data file, creating it from its definition files first when it does not exist.
  explicit SandboxDriver(SandboxSettings settings, const Packages& packages = erp_packages());
  static SandboxSettings settings_from(const db::DatabaseSettings& settings);

  // Logs in with a user created by CREATE USER (ORA-01017 when user or password is wrong).
  std::unique_ptr<db::Connection> connect(const db::ConnectParams& params) override;
  // Opens the data file anew (never creating it) and reads its catalog.
  void probe() override;
  // The sandbox's owner: no login, no role needed; runs definition statements.
  std::unique_ptr<db::Connection> connect_as_owner();

  // Runs a definition script (the Seed= file syntax) as the owner, in one transaction.
  void run_script(std::string_view script, const std::string& origin = "script");

  std::vector<JournalEntry> journal() const { return core_->journal().entries(); }
  void clear_journal() { core_->journal().clear(); }
  const std::string& data_file() const { return core_->path(); }

 private:
  void build_data_file(const std::string& path);
  std::shared_ptr<SandboxCore> core_;
};

// login_cache: [Security] LoginCacheSeconds.
void register_sandbox_driver(db::Databases& databases, std::chrono::seconds login_cache = std::chrono::seconds(60));

}  // namespace varonte::sandbox
