#pragma once
// A connection of the Oracle driver: a session checked out of the alias's pool for as long as
// the connection lives, given back (rolled back) when it closes. Outside begin()/commit() every
// statement commits on success, as a statement of the sandbox does outside a transaction.
#include <memory>
#include <string>

#include "db/driver.h"
#include "db/oracle/oracle_statement.h"
#include "db/oracle/session_pool.h"

namespace varonte::db::oracle {

class OracleConnection final : public Connection {
 public:
  OracleConnection(std::shared_ptr<SessionPool> pool, SessionPool::Lease lease,
                   std::shared_ptr<const OracleSettings> settings);
  ~OracleConnection() override;

  std::unique_ptr<Statement> prepare(std::string_view sql) override;
  void begin() override { transaction_ = {.open = true, .written = false}; }
  void commit() override;
  void rollback() override;
  bool in_transaction() const override { return transaction_.open; }
  std::string user() const override { return lease_.user; }

 private:
  std::shared_ptr<SessionPool> pool_;
  SessionPool::Lease lease_;
  std::shared_ptr<const OracleSettings> settings_;
  TransactionState transaction_;
};

}  // namespace varonte::db::oracle
