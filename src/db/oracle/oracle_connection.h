#pragma once
// A connection of the Oracle driver: a session checked out of the alias's pool for as long as
// the connection lives, given back (rolled back) when it closes. Outside begin()/commit() every
// statement commits on success, as a statement of the sandbox does outside a transaction.
#include <memory>
#include <string>

#include "db/driver.h"
#include "db/oracle/session_pool.h"

namespace varonte::db::oracle {

class OracleConnection final : public Connection {
 public:
  OracleConnection(std::shared_ptr<SessionPool> pool, SessionPool::Lease lease,
                   std::shared_ptr<const OracleSettings> settings);
  ~OracleConnection() override;

  std::unique_ptr<Statement> prepare(std::string_view sql) override;
  void begin() override { in_transaction_ = true; }
  void commit() override;
  void rollback() override;
  bool in_transaction() const override { return in_transaction_; }
  std::string user() const override { return lease_.user; }

 private:
  std::shared_ptr<SessionPool> pool_;
  SessionPool::Lease lease_;
  std::shared_ptr<const OracleSettings> settings_;
  bool in_transaction_ = false;
};

}  // namespace varonte::db::oracle
