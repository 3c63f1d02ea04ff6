// Sessions of the Oracle driver: refused logins, the pool handing a session only to the same
// login and always clean, concurrent calls of one user on separate sessions, the bound on open
// sessions, idle sessions closed, a changed password once the login cache has passed, and the call
// time-out.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "oracle_fixture.h"

namespace varonte::db::oracle::testing {
namespace {

using OraclePoolTest = OracleStandinTest;

DatabaseError connect_error(Databases& databases, const ConnectParams& params) {
  try {
    databases.connect(params);
  } catch (const DatabaseError& e) {
    return e;
  }
  return DatabaseError("(connected)");
}

TEST_F(OraclePoolTest, RefusedLoginIsOra01017WithoutThePassword) {
  DatabaseError refused = connect_error(*databases_, {alias_, "integra", "Palpite#99"});
  EXPECT_EQ(refused.code(), 1017);
  EXPECT_EQ(std::string(refused.what()), "ORA-01017: invalid username/password; logon denied");

  DatabaseSettings unrouted;
  unrouted.driver = "oracle";
  unrouted.values = {{"ClientLibrary", standin_library()}};
  databases_->configure("SEM_ROTA", unrouted);
  DatabaseError unknown = connect_error(*databases_, {"SEM_ROTA", "integra", "Segredo#1"});
  EXPECT_EQ(unknown.code(), 12154);
  EXPECT_EQ(std::string(unknown.what()).find("Segredo"), std::string::npos);
}

TEST_F(OraclePoolTest, FreeSessionGoesOnlyToTheSameLogin) {
  oracle().reset();
  const long logons = standin_counters().logons;
  oracle().reset();
  EXPECT_EQ(standin_counters().logons, logons);  // the pooled session was used

  // The same user with another password logs in anew, and is refused.
  EXPECT_EQ(connect_error(*databases_, {alias_, "INTEGRA", "errada"}).code(), 1017);
  oracle("outro", "outro").reset();
  EXPECT_EQ(standin_counters().logons, logons + 1);
  EXPECT_EQ(driver().pool().free_sessions(), 2u);
}

TEST_F(OraclePoolTest, SessionLeftInAFailedTransactionIsCleanAtItsNextCheckout) {
  {
    auto connection = oracle();
    connection->begin();
    connection->prepare("insert into norda.amostra (id, nome) values (30, 'pendente')")->execute();
    EXPECT_THROW(connection->prepare("insert into norda.amostra (id) values (1)")->execute(), DatabaseError);
    // the call ends without commit or rollback
  }
  auto next = oracle();
  EXPECT_FALSE(next->in_transaction());
  EXPECT_TRUE(rows(*next, "select id from norda.amostra where id = 30").empty());
  next->prepare("insert into norda.amostra (id) values (31)")->execute();
  EXPECT_EQ(committed("select id from norda.amostra where id in (30, 31)"), (std::vector<std::string>{"31"}));
}

TEST_F(OraclePoolTest, ConcurrentCallsOfOneUserNeverShareATransaction) {
  auto first = oracle();
  auto second = oracle();
  first->begin();
  first->prepare("insert into norda.amostra (id) values (40)")->execute();
  EXPECT_TRUE(rows(*second, "select id from norda.amostra where id = 40").empty());
  second->begin();
  second->commit();  // commits nothing of the first call
  first->rollback();
  EXPECT_TRUE(committed("select id from norda.amostra where id = 40").empty());
  EXPECT_EQ(driver().pool().open_sessions(), 2u);
}

TEST_F(OraclePoolTest, ParallelWritersOfOneUserEachCommitTheirOwnRows) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([this, t] {
      for (int i = 0; i < 5; ++i) {
        auto connection = oracle();
        connection->begin();
        auto insert = connection->prepare("insert into norda.amostra (id, nome) values (:id, 'paralelo')");
        insert->bind("id", std::int64_t{100 + t * 10 + i});
        insert->execute();
        if (i % 2) connection->rollback(); else connection->commit();
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(committed("select count(*) from norda.amostra where nome = 'paralelo'"), (std::vector<std::string>{"12"}));
  EXPECT_LE(driver().pool().open_sessions(), 4u);
}

// Free sessions serve their login for a second without a new logon.
class ShortLoginCachePool : public OracleStandinTest {
 protected:
  ShortLoginCachePool() { register_oracle_driver(*databases_, {}, std::chrono::seconds(1)); }
};

TEST_F(ShortLoginCachePool, AChangedPasswordOpensNoPooledSessionOnceTheLoginCacheHasPassed) {
  oracle().reset();
  const long logons = standin_counters().logons;
  oracle().reset();
  EXPECT_EQ(standin_counters().logons, logons);  // within the cache: the pooled session
  sandbox_->run_script("ALTER USER integra IDENTIFIED BY \"Nova#2\";");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(connect_error(*databases_, {alias_, "integra", "Segredo#1"}).code(), 1017);
  EXPECT_EQ(driver().pool().free_sessions(), 0u);  // the refused login's session is closed
  oracle("integra", "Nova#2").reset();
  EXPECT_EQ(standin_counters().logons, logons + 1);
  EXPECT_EQ(driver().pool().free_sessions(), 1u);
}

TEST_F(OraclePoolTest, SessionWhoseConnectionBrokeIsReplacedAndTheNextCallSucceeds) {
  const std::string read = "select nome from norda.amostra where id = 1";
  EXPECT_EQ(rows(*oracle(), read), (std::vector<std::string>{"'Linguiça'"}));
  const long logons = standin_counters().logons;
  standin_break_connections();  // e.g. the server restarted while the session sat in the pool
  EXPECT_EQ(rows(*oracle(), read), (std::vector<std::string>{"'Linguiça'"}));
  EXPECT_EQ(standin_counters().logons, logons + 1);
  EXPECT_EQ(driver().pool().open_sessions(), 1u);

  // A connection that breaks during a call fails that call and its session is closed at once.
  {
    auto connection = oracle();
    standin_break_connections();
    try {
      rows(*connection, read);
      ADD_FAILURE() << "the broken connection answered";
    } catch (const DatabaseError& e) {
      EXPECT_EQ(e.code(), 3113);
    }
  }
  EXPECT_EQ(driver().pool().open_sessions(), 0u);
}

class OneSessionPool : public OracleStandinTest {
 protected:
  OneSessionPool() : OracleStandinTest({{"PoolSize", "1"}, {"PoolWaitTimeout", "0.2"}}) {}
};

TEST_F(OneSessionPool, FullPoolMakesACallWaitThenGiveUpAndFreeSessionsMakeRoom) {
  {
    auto busy = oracle();
    DatabaseError full = connect_error(*databases_, {alias_, "outro", "outro"});
    EXPECT_EQ(std::string(full.what()), "Oracle session pool of " + alias_ + " is exhausted: all 1 sessions are in use");
  }
  const int sessions = standin_backend().open_sessions();
  oracle("outro", "outro").reset();  // the free session of integra is closed to make room
  EXPECT_EQ(standin_backend().open_sessions(), sessions);
  EXPECT_EQ(driver().pool().open_sessions(), 1u);
}

class ShortIdleTime : public OracleStandinTest {
 protected:
  ShortIdleTime() : OracleStandinTest({{"PoolIdleTimeout", "0.1"}, {"CallTimeout", "300"}}) {}
};

TEST_F(ShortIdleTime, IdleSessionsAreClosed) {
  oracle().reset();
  EXPECT_EQ(driver().pool().free_sessions(), 1u);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (driver().pool().open_sessions() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(driver().pool().open_sessions(), 0u);
}

TEST_F(ShortIdleTime, HungCallEndsAtTheCallTimeOutAndItsSessionIsDropped) {
  const auto start = std::chrono::steady_clock::now();
  {
    auto connection = oracle();
    try {
      connection->prepare("BEGIN DBMS_SESSION.SLEEP(5); END;")->execute();
      ADD_FAILURE() << "the call did not time out";
    } catch (const DatabaseError& e) {
      EXPECT_EQ(e.code(), 3156);
    }
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(driver().pool().open_sessions(), 0u);  // never handed out again
}

}  // namespace
}  // namespace varonte::db::oracle::testing
