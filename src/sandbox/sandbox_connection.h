#pragma once
// One session of the sandbox ERP: a borrowed SQLite handle, the logged-in user with its role,
// the national settings, the sequence values drawn, package variables and the transaction.
// Statements and blocks that only read take no write lock and see what is committed. A statement
// that may write, or begin(), takes the sandbox's write gate and opens the SQLite write
// transaction, which ends with that statement (block) or with commit() or rollback().
// It is the db::Connection the services use and the Session the PL/SQL runner and the ERP
// packages use.
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>

#include "db/driver.h"
#include "sandbox/result_set.h"
#include "sandbox/sandbox_core.h"
#include "sandbox/session.h"
#include "sandbox/sql_functions.h"

namespace varonte::sandbox {

class SandboxConnection final : public db::Connection, public Session, public SqlSession {
 public:
  // owner: the sandbox's owner, who needs no login and no role.
  SandboxConnection(std::shared_ptr<SandboxCore> core, std::string user, bool owner);
  ~SandboxConnection() override;

  // db::Connection
  std::unique_ptr<db::Statement> prepare(std::string_view sql) override;
  void begin() override;
  void commit() override;
  void rollback() override;
  bool in_transaction() const override { return in_transaction_; }
  std::string user() const override { return user_; }

  // Session
  Rows query(std::string_view sql, const Binds& binds) override;
  std::int64_t execute(std::string_view sql, const Binds& binds) override;
  db::Value evaluate(std::string_view expression, const Binds& binds) override;
  bool role_enabled() const override { return owner_ || role_enabled_; }

  // SqlSession
  std::string session_user() const override { return user_; }
  std::int64_t next_value(const std::string& sequence) override;
  std::int64_t current_value(const std::string& sequence) override;
  db::Value call_function(const std::string& name, const std::vector<db::Value>& args) override;
  std::string sys_context(const std::string& name_space, const std::string& parameter) const override;
  std::string nls(const std::string& parameter) const override;

  // Checks the user's password (ORA-01017 when it is wrong).
  void log_in(const std::string& password);
  // Runs one statement or block as received from outside (journal = recorded in the journal).
  ResultSet run(std::string_view sql, const Binds& binds, bool journal);

 private:
  ResultSet run_translated(const Translation& t, const Binds& binds);
  ResultSet run_special(std::string_view sql, const Binds& binds);
  void run_block(std::string_view sql, const Binds& binds);
  // Runs work atomically: when it fails, what it wrote is undone and nothing else. Inside a write
  // transaction that is a savepoint; before the first write, the write transaction that the work
  // may start is its own.
  template <typename Work>
  auto atomically(Work&& work);
  void end_atomic_work(bool succeeded, const std::string& savepoint, std::uint64_t transaction);
  // Takes the write gate and starts the SQLite write transaction, unless this session holds them.
  void start_writing();
  // Commits (or rolls back) the write transaction and passes the gate on.
  void finish_writing(bool commit);
  void check_write_allowed() const;
  // SAVEPOINT name and ROLLBACK TO [SAVEPOINT] name inside a transaction or block.
  void set_savepoint(const std::string& name);
  void rollback_to_savepoint(const std::string& name);
  [[noreturn]] void fail_sqlite() const;

  std::shared_ptr<SandboxCore> core_;
  std::unique_ptr<SandboxHandle> handle_;
  std::string user_;
  bool owner_;
  bool role_enabled_ = false;
  bool in_transaction_ = false;  // begun by begin(), until commit() or rollback()
  bool writing_ = false;         // holds the write gate and an SQLite write transaction
  std::uint64_t transactions_ended_ = 0;
  int atomic_works_ = 0;         // atomically() calls in progress
  int queries_reading_ = 0;      // queries calling package functions outside a write transaction
  int savepoints_ = 0;
  std::set<std::string> named_savepoints_;  // set by SAVEPOINT in the write transaction
  std::map<std::string, std::int64_t> current_values_;
  std::map<std::string, std::string> nls_;
  int id_;
};

}  // namespace varonte::sandbox
