/*
 * Exercises the life cycle of a Connector. Connecting is lazy: the first statement connects,
 * running before_connect, which may rewrite the parameters, and then after_connect. A failing
 * after_connect leaves the connector closed, and an alias with no sandbox settings fails with a
 * clear message. Each connection allows one transaction at a time, and rollback, close and commit
 * decide what a second connection sees.
 */
#include "db/connector.h"

#include <gtest/gtest.h>

#include "sqlite_fixture.h"

namespace varonte::db {
namespace {

class ConnectorTest : public SqliteFixture {};

TEST_F(ConnectorTest, ConnectEventsRunInOrderAndLazily) {
  std::vector<Logged> log;
  auto conn = connector(&log);
  // Until the connector connects, user_name reports the user from these params.
  conn->params = {"design-time", "design", "x"};
  std::vector<std::string> events;
  conn->before_connect = [&](ConnectParams& p) {
    events.push_back("before");
    p.database = "TESTE";
    p.user = "joao";
  };
  conn->after_connect = [&](Connector& c) {
    events.push_back("after");
    c.execute("create table if not exists t (v text)");
  };
  EXPECT_FALSE(conn->connected());
  EXPECT_EQ(conn->user_name(), "design");
  // Three statements are logged: the create run by after_connect, this insert, and the create
  // again on reopen. That is why the insert is log[1].
  conn->execute("insert into t values ('a')");  // connects first
  EXPECT_TRUE(conn->connected());
  EXPECT_EQ(conn->user_name(), "joao");
  // reopen runs both hooks again, in the same order.
  conn->reopen();
  EXPECT_EQ(events, (std::vector<std::string>{"before", "after", "before", "after"}));
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].sql, "insert into t values ('a')");
}

TEST_F(ConnectorTest, FailingAfterConnectLeavesItClosed) {
  auto conn = connector();
  conn->after_connect = [](Connector& c) { c.execute("SET ROLE NORDA_USER"); };
  // The hook's error propagates out of connect, and the connection is not kept.
  EXPECT_THROW(conn->connect(), DatabaseError);
  EXPECT_FALSE(conn->connected());
  conn->after_connect = nullptr;
  conn->connect();
  EXPECT_TRUE(conn->connected());
}

TEST_F(ConnectorTest, UnknownAliasFailsClearly) {
  Connector conn(databases);
  conn.params.database = "PRODUCAO";
  try {
    conn.connect();
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_STREQ(e.what(),
                 "Oracle client library not available: alias PRODUCAO is not configured as a sandbox in config.ini");
  }
}

TEST_F(ConnectorTest, OneTransactionAtATimeAndRollbackLeavesNothing) {
  auto conn = connector();
  auto other = connector();
  conn->execute("create table t (v text)");
  // rollback with no transaction open does nothing.
  conn->rollback();  // no transaction: nothing happens
  conn->begin();
  EXPECT_TRUE(conn->in_transaction());
  try {
    conn->begin();
    FAIL();
  } catch (const DataError& e) {
    EXPECT_STREQ(e.what(), "A transaction is already active on this connection");
  }
  conn->execute("insert into t values (:v)", {{"v", std::string("x")}});
  conn->rollback();
  EXPECT_FALSE(conn->in_transaction());
  Query count(*other, {.sql = {"select count(*) n from t"}});
  count.open();
  EXPECT_EQ(count["N"].as_integer(), 0);

  conn->begin();
  conn->execute("insert into t values ('y')");
  // After close, the other connection still counts 0, so the uncommitted insert was discarded.
  conn->close();  // closing rolls the transaction back
  count.close();
  count.open();
  EXPECT_EQ(count["N"].as_integer(), 0);

  conn->begin();
  conn->execute("insert into t values ('z')");
  conn->commit();
  count.close();
  count.open();
  EXPECT_EQ(count["N"].as_integer(), 1);
}

}  // namespace
}  // namespace varonte::db
