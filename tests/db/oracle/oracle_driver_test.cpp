// The Oracle driver through the stand-in client library: describe and values as the sandbox
// driver gives them, every kind of bind, array fetch, row counts, PL/SQL, errors, the statement
// cache, and commit and rollback.
#include <gtest/gtest.h>

#include <map>

#include "oracle_fixture.h"

namespace varonte::db::oracle::testing {
namespace {

using OracleDriverTest = OracleStandinTest;

TEST_F(OracleDriverTest, DescribesAndReadsExactlyAsTheSandboxDriver) {
  const std::string sql = "select id, nome, valor, taxa, quando, texto, dados, livre, upper(nome) grande, "
                          "count(*) over () total, sysdate - sysdate zero from norda.amostra order by id";
  auto through_oracle = oracle();
  auto straight = direct();
  auto a = through_oracle->prepare(sql);
  auto b = straight->prepare(sql);
  a->execute();
  b->execute();
  ASSERT_EQ(a->columns().size(), b->columns().size());
  for (std::size_t c = 0; c < a->columns().size(); ++c) {
    const ColumnInfo& x = a->columns()[c];
    const ColumnInfo& y = b->columns()[c];
    SCOPED_TRACE(y.name);
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.type, y.type);
    EXPECT_EQ(x.size, y.size);
    EXPECT_EQ(x.precision, y.precision);
    EXPECT_EQ(x.scale, y.scale);
  }
  EXPECT_EQ(rows(*through_oracle, sql), rows(*straight, sql));
  EXPECT_EQ(rows(*through_oracle, "select nome, valor, livre, quando from norda.amostra where id = 1"),
            (std::vector<std::string>{"'Linguiça'|12.5|-7.125|2024-5-31 10:20:30"}));
}

TEST_F(OracleDriverTest, BindsEveryKindAndANameUsedTwiceIsOneBind) {
  auto connection = oracle();
  const std::string long_text(40000, 'x');
  const Blob bytes(3000, 0xA5);
  auto insert = connection->prepare(
      "insert into norda.amostra (id, nome, valor, taxa, quando, texto, dados, livre) "
      "values (:id, :nome, :valor, :taxa, :quando, :texto, :dados, :livre)");
  insert->bind("ID", std::int64_t{10});
  insert->bind("nome", std::string("Açougue \"central\""));
  insert->bind("valor", Decimal::parse("1234.56"));
  insert->bind("taxa", 0.1);
  insert->bind("quando", DateTime{2023, 12, 31, 23, 59, 59, 0});
  insert->bind("texto", long_text);
  insert->bind("dados", bytes);
  insert->bind("livre", Value{});
  insert->bind("not_in_the_text", std::int64_t{1});  // ignored, as the layer may pass more binds
  insert->execute();
  EXPECT_EQ(insert->rows_affected(), 1);

  EXPECT_EQ(committed("select nome, valor, taxa, quando, length(texto), livre from norda.amostra where id = 10"),
            (std::vector<std::string>{"'Açougue \"central\"'|1234.56|0.1|2023-12-31 23:59:59|40000|null"}));
  auto read = connection->prepare("select texto, dados from norda.amostra where id = :k or id = :K + 100");
  read->bind("k", std::int64_t{10});
  read->execute();
  ASSERT_TRUE(read->next());
  EXPECT_EQ(std::get<std::string>(read->value(0)), long_text);
  EXPECT_EQ(std::get<Blob>(read->value(1)), bytes);
  EXPECT_FALSE(read->next());
  EXPECT_THROW(read->value(0), DatabaseError);
}

class SmallLobBuffer : public OracleStandinTest {
 protected:
  SmallLobBuffer() : OracleStandinTest({{"LobBufferSize", "100"}}) {}
};

TEST_F(SmallLobBuffer, LongValueBeyondTheBufferIsAnErrorNotATruncatedValue) {
  auto connection = oracle();
  auto update = connection->prepare("update norda.amostra set texto = :t where id = 1");
  update->bind("t", std::string(500, 'y'));
  update->execute();
  auto read = connection->prepare("select texto from norda.amostra where id = 1");
  read->execute();
  try {
    read->next();
    ADD_FAILURE() << "a truncated value was read";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.code(), 1406);
  }
}

class HundredRowFetches : public OracleStandinTest {
 protected:
  HundredRowFetches() : OracleStandinTest({{"FetchRows", "100"}}) {}
};

TEST_F(HundredRowFetches, FetchesFetchRowsRowsPerRoundTrip) {
  auto connection = oracle();
  connection->begin();
  auto insert = connection->prepare("insert into norda.amostra (id, nome) values (:id, 'lote')");
  for (std::int64_t id = 1000; id < 1250; ++id) {
    insert->bind("id", id);
    insert->execute();
  }
  connection->commit();
  const long before = standin_counters().fetch_calls;
  auto read = connection->prepare("select id from norda.amostra where nome = 'lote' order by id");
  read->execute();
  std::int64_t expected = 1000;
  while (read->next()) EXPECT_EQ(std::get<std::int64_t>(read->value(0)), expected++);
  EXPECT_EQ(expected, 1250);
  EXPECT_EQ(standin_counters().fetch_calls - before, 3);
}

TEST_F(OracleDriverTest, RowCountsPlsqlBlocksAndTheStatementCache) {
  auto connection = oracle();
  auto update = connection->prepare("update norda.amostra set nome = 'x' where id in (1, 2)");
  update->execute();
  EXPECT_EQ(update->rows_affected(), 2);
  auto none = connection->prepare("delete from norda.amostra where id = 99");
  none->execute();
  EXPECT_EQ(none->rows_affected(), 0);

  auto block = connection->prepare("BEGIN UPDATE norda.amostra SET nome = :n WHERE id = 1; END;");
  block->bind("n", std::string("bloco"));
  block->execute();
  EXPECT_EQ(committed("select nome from norda.amostra where id = 1"), (std::vector<std::string>{"'bloco'"}));

  const auto before = standin_counters();
  update.reset();
  connection->prepare("update norda.amostra set nome = 'x' where id in (1, 2)")->execute();
  const auto after = standin_counters();
  EXPECT_EQ(after.cache_hits - before.cache_hits, 1);
  EXPECT_EQ(after.prepares, before.prepares);
}

TEST_F(OracleDriverTest, ErrorsAreTheDatabasesOwnText) {
  auto through_oracle = oracle();
  auto straight = direct();
  for (const std::string sql : {"select * from norda.nao_existe", "insert into norda.amostra (id) values (1)",
                                "select id from norda.amostra where id = :faltando"}) {
    SCOPED_TRACE(sql);
    std::string expected, got;
    int expected_code = -1, got_code = -2;
    try {
      straight->prepare(sql)->execute();
    } catch (const DatabaseError& e) {
      expected = e.what();
      expected_code = e.code();
    }
    try {
      through_oracle->prepare(sql)->execute();
    } catch (const DatabaseError& e) {
      got = e.what();
      got_code = e.code();
    }
    EXPECT_TRUE(expected.starts_with("ORA-")) << expected;
    EXPECT_EQ(got, expected);
    EXPECT_EQ(got_code, expected_code);
  }
}

TEST_F(OracleDriverTest, OutsideATransactionEachStatementCommitsInsideOnlyCommitDoes) {
  auto connection = oracle();
  connection->prepare("insert into norda.amostra (id) values (20)")->execute();
  EXPECT_EQ(committed("select id from norda.amostra where id = 20").size(), 1u);

  connection->begin();
  connection->prepare("insert into norda.amostra (id) values (21)")->execute();
  EXPECT_TRUE(committed("select id from norda.amostra where id = 21").empty());
  connection->rollback();
  EXPECT_FALSE(connection->in_transaction());
  EXPECT_TRUE(committed("select id from norda.amostra where id = 21").empty());

  connection->begin();
  connection->prepare("insert into norda.amostra (id) values (22)")->execute();
  connection->commit();
  EXPECT_EQ(committed("select id from norda.amostra where id = 22").size(), 1u);
}

}  // namespace
}  // namespace varonte::db::oracle::testing

namespace varonte::db::oracle::testing {
namespace {

using OracleClientRulesTest = OracleStandinTest;

DatabaseError run_error(Connection& connection, const std::string& sql, const std::map<std::string, Value>& binds) {
  try {
    auto statement = connection.prepare(sql);
    for (const auto& [name, value] : binds) statement->bind(name, value);
    statement->execute();
  } catch (const DatabaseError& e) {
    return e;
  }
  return DatabaseError("(ran)");
}

TEST_F(OracleClientRulesTest, LongTextsGoAsTemporaryClobsWhereTheirPlaceTakesOnlyThat) {
  auto connection = oracle();
  connection->prepare("insert into norda.amostra (id) values (3)")->execute();
  const std::string body(100000, 'b');
  auto block = connection->prepare("BEGIN UPDATE norda.amostra SET texto = :t WHERE id = :id; END;");
  auto update = connection->prepare("update norda.amostra set texto = :t where id = :id");
  long handles = 0;
  for (std::int64_t id : {1, 2}) {  // the second run shows that the first one's LOB locators were freed
    block->bind("t", body + std::string(id, '!'));
    block->bind("id", id);
    block->execute();
    update->bind("t", body + std::string(id, '?'));
    update->bind("id", id + 1);
    update->execute();
    if (id == 2) EXPECT_EQ(standin_counters().live_handles, handles);
    handles = standin_counters().live_handles;
  }
  EXPECT_EQ(committed("select id, length(texto), substr(texto, 100000) from norda.amostra order by id"),
            (std::vector<std::string>{"1|100001|'b!'", "2|100002|'b!!'", "3|100002|'b??'"}));

  // Up to its place's limit a text is bound as a text; beyond it, compared in a WHERE clause, it
  // is Oracle's to refuse.
  const std::string compare = "select count(*) from norda.amostra where nome = :t";
  EXPECT_EQ(std::string(run_error(*connection, compare, {{"t", std::string(4000, 'n')}}).what()), "(ran)");
  EXPECT_EQ(std::string(run_error(*connection, "BEGIN UPDATE norda.amostra SET nome = substr(:t, 1, 5) WHERE id = 1; END;",
                                  {{"t", std::string(32767, 'p')}}).what()),
            "(ran)");
  DatabaseError refused = run_error(*connection, compare, {{"t", std::string(40000, 'n')}});
  EXPECT_EQ(refused.code(), 1461);
  EXPECT_EQ(std::string(refused.what()), "ORA-01461: can bind a LONG value only for insert into a LONG column");
}

TEST_F(OracleClientRulesTest, CachedStatementRunWithoutOneOfItsBindsIsOra01008NeverTheLastValue) {
  auto connection = oracle();
  const std::string sql = "select count(*) from norda.amostra where id = :id and nome = :nome";
  {
    auto first = connection->prepare(sql);
    first->bind("id", std::int64_t{1});
    first->bind("nome", std::string("Linguiça"));
    first->execute();
    ASSERT_TRUE(first->next());
    EXPECT_EQ(text(first->value(0)), "1");
  }  // released into the cache with its binds, whose buffers are gone
  const long hits = standin_counters().cache_hits;
  DatabaseError missing = run_error(*connection, sql, {{"id", std::int64_t{1}}});
  EXPECT_EQ(standin_counters().cache_hits, hits + 1);
  EXPECT_EQ(missing.code(), 1008);
  EXPECT_EQ(std::string(missing.what()), "ORA-01008: not all variables bound");
}

class TwoRowFetches : public OracleStandinTest {
 protected:
  TwoRowFetches() : OracleStandinTest({{"FetchRows", "2"}}) {}
};

TEST_F(TwoRowFetches, SelectForUpdateOutsideATransactionKeepsItsCursorAndItsLocksUntilTheCallEnds) {
  auto connection = oracle();
  connection->prepare("insert into norda.amostra (id) values (3)")->execute();
  EXPECT_EQ(rows(*connection, "select id from norda.amostra order by id for update"),
            (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_FALSE(connection->in_transaction());
}

TEST_F(OracleClientRulesTest, StatementOfARecompiledPackageRunsOnceMoreWhenNothingOfTheCallWasWritten) {
  const std::string read = "select norda.pkg_norda.get_empresa from dual";
  {
    auto connection = oracle();
    connection->prepare("begin norda.pkg_norda.set_empresa(7); end;")->execute();
    EXPECT_EQ(rows(*connection, read), (std::vector<std::string>{"7"}));
  }
  standin_invalidate_package("NORDA.PKG_NORDA");
  const long prepares = standin_counters().prepares;
  {
    auto connection = oracle();  // the same pooled session
    EXPECT_EQ(rows(*connection, read), (std::vector<std::string>{"7"}));
    EXPECT_EQ(standin_counters().prepares, prepares + 1);  // dropped from the cache and parsed anew
  }

  // Once the transaction has run a statement, the package state it may rely on is gone: the
  // error is the call's.
  standin_invalidate_package("NORDA.PKG_NORDA");
  auto connection = oracle();
  connection->begin();
  connection->prepare("insert into norda.amostra (id) values (50)")->execute();
  EXPECT_EQ(run_error(*connection, read, {}).code(), 4068);
  connection->rollback();
  EXPECT_EQ(rows(*connection, read), (std::vector<std::string>{"7"}));
}

}  // namespace
}  // namespace varonte::db::oracle::testing
