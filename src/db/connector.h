#pragma once
// A module's connection to one database alias: the connect events, statements with named
// binds, and one transaction at a time.
//
//   db::Connector conn(databases);
//   conn.before_connect = [&](db::ConnectParams& p) { p.database = ...; p.user = ...; p.password = ...; };
//   conn.after_connect = [](db::Connector& c) { c.execute("SET ROLE ..."); };
//   conn.connect();   // or let the first statement connect
//   conn.begin(); ...; conn.commit();   // rollback() without a transaction does nothing
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "db/driver.h"
#include "db/params.h"
#include "db/regional.h"

namespace varonte::db {

class Connector {
 public:
  explicit Connector(Databases& databases, FormatSettings format = {});
  // A connection opened elsewhere (e.g. the local SQL database); it cannot be reopened once closed.
  explicit Connector(std::unique_ptr<Connection> connected, FormatSettings format = {});
  ~Connector();
  Connector(const Connector&) = delete;
  Connector& operator=(const Connector&) = delete;

  ConnectParams params;  // design values; before_connect sets the ones to use
  std::function<void(ConnectParams&)> before_connect;
  // Runs after every connect; when it fails the connection is closed again and the error raised.
  std::function<void(Connector&)> after_connect;
  // Sees every statement that this connection sends, with its binds, before it runs.
  std::function<void(std::string_view sql, const Binds& binds)> statement_log;
  // Runs before every statement is prepared (used to bring in-memory tables up to date).
  std::function<void()> before_statement;

  void connect();  // does nothing when connected
  bool connected() const { return connection_ != nullptr; }
  void close();    // rolls back an open transaction
  void reopen() { close(); connect(); }

  // Prepares, binds and runs one statement or PL/SQL block (connecting first when needed). A
  // query's statement is positioned before its first row.
  std::unique_ptr<Statement> run(std::string_view sql, const Binds& binds = {});
  std::int64_t execute(std::string_view sql, const Binds& binds = {});  // rows affected

  void begin();  // throws DataError when a transaction is already active
  void commit();
  void rollback();  // does nothing without a transaction
  bool in_transaction() const { return connection_ && connection_->in_transaction(); }

  // The user name of the login exactly as given (params.user, set by before_connect), whatever
  // case the database itself reports for it.
  std::string user_name() const;
  const FormatSettings& format() const { return format_; }
  Connection& driver_connection();  // connects when needed

 private:
  Databases* databases_ = nullptr;
  std::unique_ptr<Connection> connection_;
  FormatSettings format_;
};

}  // namespace varonte::db
