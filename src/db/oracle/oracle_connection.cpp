/*
 * A connection holds its pool lease for its whole life and returns it to the pool when destroyed.
 * Statements it prepares share its session, its settings and its TransactionState. Commit and
 * rollback clear that state before the round trip.
 */
#include "db/oracle/oracle_connection.h"

namespace varonte::db::oracle {

OracleConnection::OracleConnection(std::shared_ptr<SessionPool> pool, SessionPool::Lease lease,
                                   std::shared_ptr<const OracleSettings> settings)
    : pool_(std::move(pool)), lease_(std::move(lease)), settings_(std::move(settings)) {}

// The lease is handed back even when a transaction was left open; what the pool does with it
// happens in SessionPool.
OracleConnection::~OracleConnection() { pool_->give_back(std::move(lease_)); }

std::unique_ptr<Statement> OracleConnection::prepare(std::string_view sql) {
  return std::make_unique<OracleStatement>(*lease_.session, sql, *settings_, transaction_);
}

void OracleConnection::commit() {
  // The state is cleared before the round trip, so the connection is outside a transaction even
  // when the commit throws.
  transaction_ = {};
  lease_.session->commit();
}

void OracleConnection::rollback() {
  transaction_ = {};
  lease_.session->rollback();
}

}  // namespace varonte::db::oracle
