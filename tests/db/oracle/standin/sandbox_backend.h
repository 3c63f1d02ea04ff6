#pragma once
// The test program's side of the stand-in Oracle client library: a backend that answers each
// connect name from a sandbox ERP driver, and the way to put an alias behind the Oracle driver
// and the stand-in.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "db/driver.h"
#include "sandbox/sandbox_driver.h"
#include "standin_backend.h"

namespace varonte::db::oracle::testing {

class SandboxBackend final : public oracle_standin::Backend {
 public:
  void add(const std::string& connect, std::shared_ptr<sandbox::SandboxDriver> driver);

  bool knows(const std::string& connect) override;
  oracle_standin::Outcome logon(const std::string& connect, const std::string& user, const std::string& password,
                                int& session) override;
  void logoff(int session) override;
  oracle_standin::Outcome run(int session, const std::string& sql, const oracle_standin::Binds& binds,
                              bool commit_on_success) override;
  oracle_standin::Outcome commit(int session) override;
  oracle_standin::Outcome rollback(int session) override;
  bool transaction_open(int session) override;
  std::string column_type(int session, const std::string& table, const std::string& column) override;

  int open_sessions();

 private:
  struct Session {
    std::unique_ptr<Connection> connection;
    bool in_transaction = false;
  };
  Session* find(int id);
  oracle_standin::Outcome end_transaction(int id, bool commit);

  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<sandbox::SandboxDriver>> drivers_;
  std::map<int, std::unique_ptr<Session>> sessions_;
  int next_id_ = 1;
};

// The stand-in library's file (built with the tests).
std::string standin_library();
// The backend of this test program, attached to the stand-in library on first use.
SandboxBackend& standin_backend();
oracle_standin::Counters standin_counters();
// The stand-in's levers (standin_backend.h).
void standin_round_trip_wait(long microseconds);
void standin_client_version(int major, int minor);
void standin_break_connections();
void standin_invalidate_package(const std::string& name);

// Configures alias on databases as Driver=oracle with ClientLibrary= the stand-in, answered by
// the sandbox driver; more: further keys of the alias's section (PoolSize=, CallTimeout=...).
void route_through_standin(Databases& databases, const std::string& alias,
                           std::shared_ptr<sandbox::SandboxDriver> driver,
                           const std::map<std::string, std::string>& more = {});
// The same for an alias of a test program's shared databases, the first time only.
void route_through_standin_once(Databases& databases, const std::string& alias,
                                std::shared_ptr<sandbox::SandboxDriver> driver);

}  // namespace varonte::db::oracle::testing
