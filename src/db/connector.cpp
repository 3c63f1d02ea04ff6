/*
 * Wraps one driver connection that is opened on demand, runs the connect and statement hooks
 * around it, and keeps at most one transaction open. Connections come from the Databases registry
 * unless one was handed in, which cannot be reopened after close.
 */
#include "db/connector.h"

#include "common/secret_text.h"
#include "db/data_error.h"

namespace varonte::db {

Connector::Connector(Databases& databases, FormatSettings format)
    : databases_(&databases), format_(std::move(format)) {}

Connector::Connector(std::unique_ptr<Connection> connected, FormatSettings format)
    : connection_(std::move(connected)), format_(std::move(format)) {}

Connector::~Connector() {
  try {
    close();
  } catch (...) {  // a failing rollback while tearing down leaves nothing to report to
  }
  // The password is wiped even when close failed.
  wipe_secret(params.password);
}

void Connector::connect() {
  if (connection_) return;
  if (!databases_) throw DataError("This connection was closed and cannot be opened again");
  // before_connect may replace the design values in params, so the login uses whatever it sets.
  if (before_connect) before_connect(params);
  connection_ = databases_->connect(params);
  if (after_connect) {
    try {
      after_connect(*this);
    } catch (...) {
      // A failing after_connect leaves the connector disconnected, so the next call connects and
      // runs the hooks again.
      connection_.reset();
      throw;
    }
  }
}

void Connector::close() {
  if (!connection_) return;
  // The member is emptied before the rollback, so a rollback that throws still leaves the
  // connector closed.
  auto connection = std::move(connection_);
  if (connection->in_transaction()) connection->rollback();
}

Connection& Connector::driver_connection() {
  connect();
  return *connection_;
}

std::unique_ptr<Statement> Connector::run(std::string_view sql, const Binds& binds) {
  Connection& connection = driver_connection();
  if (before_statement) before_statement();
  if (statement_log) statement_log(sql, binds);
  auto statement = connection.prepare(sql);
  for (const auto& [name, value] : binds) statement->bind(name, value);
  statement->execute();
  return statement;
}

std::int64_t Connector::execute(std::string_view sql, const Binds& binds) { return run(sql, binds)->rows_affected(); }

void Connector::begin() {
  Connection& connection = driver_connection();
  if (connection.in_transaction()) throw DataError("A transaction is already active on this connection");
  connection.begin();
}

void Connector::commit() {
  // Without a connection or an open transaction this does nothing; it never connects just to
  // commit.
  if (in_transaction()) connection_->commit();
}

void Connector::rollback() {
  if (in_transaction()) connection_->rollback();
}

std::string Connector::user_name() const { return params.user; }

}  // namespace varonte::db
