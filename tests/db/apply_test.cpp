/*
 * Exercises the cached updates of Query. Rows changed through append, edit, remove and post stay
 * pending until apply_updates. apply_updates turns each pending row into one INSERT, UPDATE or
 * DELETE on the table named in the query's FROM clause, and the fixture's connector logs each
 * statement with its binds. The field flags decide which columns are written (Update) and which
 * locate the row (Key, otherwise Where), and OLD_ binds carry the values as read. apply_updates
 * returns the number of failed rows and hands each failure to reconcile_error. Rows that were
 * written are merged, so a second apply writes nothing.
 */
#include <gtest/gtest.h>

#include "db/query.h"
#include "sqlite_fixture.h"

namespace varonte::db {
namespace {

// Every statement the connector runs is appended to log. Rows 3 and 4 share DOCUMENTO (null),
// QUANTIDADE and HISTORICO and differ only in sequencial, so locating a row without the key
// matches both of them.
class ApplyTest : public SqliteFixture {
 protected:
  void SetUp() override {
    conn = connector(&log);
    conn->execute(
        "create table estoque (sequencial NUMBER(38), documento VARCHAR2(50), quantidade NUMBER(8,3),"
        " historico VARCHAR2(500), unique (sequencial))");
    conn->execute("insert into estoque values (1, 'NF1', 2.5, null)");
    conn->execute("insert into estoque values (2, 'NF2', 10, 'x')");
    conn->execute("insert into estoque values (3, null, 1, null)");
    conn->execute("insert into estoque values (4, null, 1, null)");
  }

  // sequencial_flags decide SEQUENCIAL's role, and SEQUENCIAL is always Required. other_flags
  // apply to DOCUMENTO and QUANTIDADE, while HISTORICO is only ever written. Statements name the
  // table as it appears in FROM, here "main.estoque"; the alias "e" is dropped.
  QueryDef estoque(unsigned sequencial_flags, unsigned other_flags = Update) {
    return {.sql = {"select documento, quantidade, historico, sequencial", "  from main.estoque e"},
                    .fields = {{"DOCUMENTO", FieldKind::String, 50, other_flags},
                               {"QUANTIDADE", FieldKind::FmtBcd, 8, other_flags, 3},
                               {"HISTORICO", FieldKind::String, 500, Update},
                               {"SEQUENCIAL", FieldKind::FmtBcd, 38, Required | sequencial_flags}},
                    .cached_updates = true};
  }

  // Reconcile handler: records the error of each failed row.
  void track(Query& q) {
    // Each failed row's error text is collected in order, so tests can compare the whole list.
    q.reconcile_error = [this](const DatabaseError& e) { errors.push_back(e.what()); };
  }

  // Returns only the SQL text of each logged statement, in order, and drops the binds.
  std::vector<std::string> applied() {
    std::vector<std::string> out;
    for (const auto& entry : log) out.push_back(entry.sql);
    return out;
  }

  // Uses a separate Query on the same connection, so it sees what apply_updates wrote. The where
  // text is pasted into the SQL as given.
  std::int64_t count(const std::string& where) {
    Query q(*conn, {.sql = {"select count(*) n from estoque where " + where}});
    q.open();
    return q["N"].as_integer();
  }

  // Tests clear log just before apply_updates so that it holds only the statements apply_updates
  // runs.
  std::vector<Logged> log;
  std::vector<std::string> errors;
  std::unique_ptr<Connector> conn;
};

TEST_F(ApplyTest, InsertListsWrittenFieldsThatHoldAValue) {
  Query q(*conn, estoque(Update | Where | Key));
  track(q);
  // "1=2" matches no row, so the only row is the appended one.
  q.sql_add(" where 1=2");
  q.open();
  q.append();
  q["SEQUENCIAL"].set_float(5);
  q["DOCUMENTO"].set_string("NF5");
  // The text "1,25" is read with a comma as decimal separator and bound as the decimal 1.25.
  q["QUANTIDADE"].set_string("1,25");
  // HISTORICO stays null, so it is left out of the INSERT column list, and the column is null
  // afterwards.
  q.post();
  log.clear();
  // The return value 0 means no row failed.
  EXPECT_EQ(q.apply_updates(), 0);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].sql,
            "INSERT INTO main.estoque (DOCUMENTO, QUANTIDADE, SEQUENCIAL) VALUES (:DOCUMENTO, :QUANTIDADE, :SEQUENCIAL)");
  EXPECT_EQ(log[0].binds, (Binds{{"DOCUMENTO", std::string("NF5")},
                                 {"QUANTIDADE", Decimal::parse("1.25")},
                                 {"SEQUENCIAL", Decimal::parse("5")}}));
  EXPECT_EQ(count("sequencial = 5 and quantidade = 1.25 and historico is null"), 1);
  EXPECT_FALSE(q.updates_pending());
  log.clear();
  EXPECT_EQ(q.apply_updates(), 0);  // merged: nothing left to write
  EXPECT_TRUE(log.empty());
}

TEST_F(ApplyTest, UpdateSetsChangedFieldsAndLocatesByKeyAsRead) {
  // DOCUMENTO and QUANTIDADE are Where fields here too, yet the WHERE clause below uses only the
  // Key field. When a key exists, it alone locates the row.
  Query q(*conn, estoque(Update | Where | Key, Update | Where));
  track(q);
  q.sql_add(" where sequencial = :sequencial");
  q.param("sequencial").set_integer(1);
  q.open();
  q.edit();
  q["QUANTIDADE"].set_float(3);
  q["SEQUENCIAL"].set_float(10);  // the key itself changes: located by the value read
  // The two edits of the same row are merged into one UPDATE. Its SET lists only QUANTIDADE and
  // SEQUENCIAL, the fields whose values differ from those read.
  q.post();
  q.edit();
  q["DOCUMENTO"].set_string("NF1");  // unchanged value: not written
  q.post();
  log.clear();
  EXPECT_EQ(q.apply_updates(), 0);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].sql,
            "UPDATE main.estoque SET QUANTIDADE = :QUANTIDADE, SEQUENCIAL = :SEQUENCIAL WHERE SEQUENCIAL = :OLD_SEQUENCIAL");
  EXPECT_EQ(log[0].binds, (Binds{{"QUANTIDADE", Decimal::parse("3")},
                                 {"SEQUENCIAL", Decimal::parse("10")},
                                 {"OLD_SEQUENCIAL", Decimal::parse("1")}}));
  EXPECT_EQ(count("sequencial = 10 and quantidade = 3"), 1);

  // After the merge the new key is the value read.
  q.edit();
  q["HISTORICO"].set_string("h");
  q.post();
  log.clear();
  EXPECT_EQ(q.apply_updates(), 0);
  EXPECT_EQ(log[0].sql, "UPDATE main.estoque SET HISTORICO = :HISTORICO WHERE SEQUENCIAL = :OLD_SEQUENCIAL");
  // The last bind is OLD_SEQUENCIAL, now 10, the value written by the previous apply.
  EXPECT_EQ(log[0].binds.back().second, Value(Decimal::parse("10")));
}

TEST_F(ApplyTest, WithoutKeyRowsAreLocatedByWhereFieldsWithIsNull) {
  // Without a Key, every Where field locates the row. DOCUMENTO was read as null, so it becomes
  // "IS NULL" with no bind. HISTORICO is Update only and never appears in WHERE.
  Query q(*conn, estoque(Update | Where, Update | Where));
  track(q);
  q.sql_add(" where sequencial = 3");
  q.open();
  q.edit();
  q["HISTORICO"].set_string("visto");
  q.post();
  log.clear();
  EXPECT_EQ(q.apply_updates(), 0);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].sql,
            "UPDATE main.estoque SET HISTORICO = :HISTORICO WHERE DOCUMENTO IS NULL AND QUANTIDADE = :OLD_QUANTIDADE"
            " AND SEQUENCIAL = :OLD_SEQUENCIAL");
  // SET binds come first, then the OLD_ binds in field order.
  EXPECT_EQ(log[0].binds, (Binds{{"HISTORICO", std::string("visto")},
                                 {"OLD_QUANTIDADE", Decimal::parse("1")},
                                 {"OLD_SEQUENCIAL", Decimal::parse("3")}}));
  EXPECT_EQ(count("historico = 'visto'"), 1);
  EXPECT_TRUE(errors.empty());
}

TEST_F(ApplyTest, DeleteAndRowsThatCannotBeLocated) {
  Query q(*conn, estoque(Update | Where | Key));
  track(q);
  q.open();
  q.remove();  // sequencial 1
  log.clear();
  EXPECT_EQ(q.apply_updates(), 0);
  EXPECT_EQ(log[0].sql, "DELETE FROM main.estoque WHERE SEQUENCIAL = :OLD_SEQUENCIAL");
  EXPECT_EQ(count("sequencial = 1"), 0);

  // Both calls pass only Update, so no field can locate a row. The delete cannot be written and is
  // counted as one failed row, and the change stays pending.
  Query readonly(*conn, estoque(Update, Update));  // neither key nor where fields
  track(readonly);
  readonly.open();
  readonly.remove();
  EXPECT_EQ(readonly.apply_updates(), 1);
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "Cannot locate the row to write in main.estoque: the query has no key or where fields"}));
  EXPECT_TRUE(readonly.updates_pending());  // the failed row is not written
}

TEST_F(ApplyTest, UpdateThatFindsNoRowIsAFailedRow) {
  Query q(*conn, estoque(Update | Where | Key));
  track(q);
  q.sql_add(" where sequencial = 2");
  q.open();
  // The row is deleted behind the query's back, so the later UPDATE matches nothing. Zero affected
  // rows counts as a failure even though the database reports no error.
  conn->execute("delete from estoque where sequencial = 2");  // gone meanwhile
  q.edit();
  q["HISTORICO"].set_string("tarde");
  q.post();
  EXPECT_EQ(q.apply_updates(), 1);
  EXPECT_EQ(errors, (std::vector<std::string>{"The UPDATE of the row in main.estoque affected 0 rows instead of 1"}));
}

TEST_F(ApplyTest, UpdateAffectingSeveralRowsIsAFailedRow) {
  Query q(*conn, estoque(Update, Update | Where));  // located by DOCUMENTO and QUANTIDADE: rows 3 and 4 alike
  track(q);
  q.sql_add(" where sequencial = 3");
  q.open();
  q.edit();
  q["HISTORICO"].set_string("dup");
  q.post();
  // The test's own transaction lets the rollback undo the UPDATE that touched both rows. The count
  // of 0 afterwards shows nothing remains of it.
  conn->begin();
  EXPECT_EQ(q.apply_updates(), 1);
  conn->rollback();
  EXPECT_EQ(errors, (std::vector<std::string>{"The UPDATE of the row in main.estoque affected 2 rows instead of 1"}));
  EXPECT_EQ(count("historico = 'dup'"), 0);
}

// Rows 5 (fails: duplicate), 6 and a changed row 2 are pending, in this order.
void make_three_changes(Query& q) {
  q.open();
  q.append();
  // Inserting sequencial 1 breaks the unique constraint, so this first pending row fails.
  q["SEQUENCIAL"].set_integer(1);  // already taken
  q.post();
  q.append();
  q["SEQUENCIAL"].set_integer(6);
  q.post();
  q.move_to(2);
  q.edit();
  q["HISTORICO"].set_string("ok");
  q.post();
}

TEST_F(ApplyTest, StopsAtFirstFailingRowByDefault) {
  Query q(*conn, estoque(Update | Where | Key));
  track(q);
  make_three_changes(q);
  log.clear();
  // In the default mode, apply stops after the duplicate insert. Row 6 and the HISTORICO change
  // are not tried, and the result is 1.
  EXPECT_EQ(q.apply_updates(), 1);
  EXPECT_EQ(applied(), (std::vector<std::string>{"INSERT INTO main.estoque (SEQUENCIAL) VALUES (:SEQUENCIAL)"}));
  EXPECT_EQ(errors, (std::vector<std::string>{"UNIQUE constraint failed: estoque.sequencial"}));
  EXPECT_EQ(count("sequencial = 6"), 0);
}

TEST_F(ApplyTest, ContinueAfterErrorsTriesEveryRowAndReportsEach) {
  Query q(*conn, estoque(Update | Where | Key));
  track(q);
  make_three_changes(q);
  q.append();
  q["SEQUENCIAL"].set_integer(2);  // a second failure
  q.post();
  log.clear();
  // In ContinueAfterErrors mode, all four pending rows are tried and each failure is reported,
  // giving a result of 2. The rows that succeeded stay written.
  EXPECT_EQ(q.apply_updates(ApplyMode::ContinueAfterErrors), 2);
  EXPECT_EQ(applied().size(), 4u);
  EXPECT_EQ(errors, (std::vector<std::string>{"UNIQUE constraint failed: estoque.sequencial",
                                              "UNIQUE constraint failed: estoque.sequencial"}));
  EXPECT_EQ(count("sequencial = 6"), 1);
  EXPECT_EQ(count("historico = 'ok'"), 1);
  // commit_updates drops the failed changes as well, so nothing remains pending.
  q.commit_updates();  // the failed changes are dropped
  EXPECT_FALSE(q.updates_pending());
}

TEST_F(ApplyTest, KeyColumnsThatAreNoDeclaredFields) {
  // SEQUENCIAL is not a declared field, so field_count is 1. key_columns still lets it locate the
  // row, with OLD_SEQUENCIAL taken from the result. FROM has no schema here, so statements name
  // "estoque".
  Query q(*conn, {.sql = {"select historico, sequencial from estoque where sequencial = 2"},
                  .fields = {{"HISTORICO", FieldKind::String, 500, Update}},
                  .cached_updates = true,
                  .key_columns = {"SEQUENCIAL"}});
  q.open();
  EXPECT_EQ(q.field_count(), 1u);
  q.edit();
  q["HISTORICO"].set_string("y");
  q.post();
  log.clear();
  EXPECT_EQ(q.apply_updates(), 0);
  EXPECT_EQ(log[0].sql, "UPDATE estoque SET HISTORICO = :HISTORICO WHERE SEQUENCIAL = :OLD_SEQUENCIAL");
  EXPECT_EQ(count("sequencial = 2 and historico = 'y'"), 1);
}

TEST_F(ApplyTest, NestedRowSetFieldsAreNeverColumns) {
  auto itens = std::make_shared<RowSet>();
  // The nested field is flagged Key, yet it is never used. With no usable key, the UPDATE below
  // locates the row by the Where fields DOCUMENTO and SEQUENCIAL. The field is also never listed
  // in an INSERT.
  FieldDef nested{"ITENS", FieldKind::DataSet, 0, Required | Update | Where | Key};
  nested.nested = itens;
  Query q(*conn, {.sql = {"select documento, sequencial from estoque where sequencial = 2"},
                  .fields = {{"DOCUMENTO", FieldKind::String, 50, Update | Where}, nested,
                             {"SEQUENCIAL", FieldKind::FmtBcd, 38, Update | Where}},
                  .cached_updates = true});
  q.open();  // no result column for the nested field
  EXPECT_EQ(q["ITENS"].nested(), itens);
  EXPECT_TRUE(q["ITENS"].is_null());
  EXPECT_EQ(kind_name(FieldKind::DataSet), "DataSet");

  q.edit();
  // A nested DataSet field takes no scalar value, so setting one throws DataError.
  EXPECT_THROW(q["ITENS"].set_string("x"), DataError);
  q["DOCUMENTO"].set_string("NF2b");
  q.post();
  q.append();
  q["SEQUENCIAL"].set_integer(6);
  q.post();  // the required nested field needs no value
  log.clear();
  EXPECT_EQ(q.apply_updates(), 0);
  EXPECT_EQ(applied(), (std::vector<std::string>{
                           "UPDATE estoque SET DOCUMENTO = :DOCUMENTO WHERE DOCUMENTO = :OLD_DOCUMENTO"
                           " AND SEQUENCIAL = :OLD_SEQUENCIAL",
                           "INSERT INTO estoque (SEQUENCIAL) VALUES (:SEQUENCIAL)"}));
  EXPECT_EQ(count("sequencial = 2 and documento = 'NF2b'"), 1);
  EXPECT_EQ(count("sequencial = 6"), 1);
}

TEST_F(ApplyTest, QueryWithoutCachedUpdatesCannotApply) {
  Query q(*conn, {.sql = {"select * from estoque"}});
  q.open();
  q.remove();
  // apply_updates needs a query opened with cached_updates; otherwise it throws DataError.
  EXPECT_THROW(q.apply_updates(), DataError);
}

// A column named by a reserved word is quoted where it is written or locates the row.
TEST_F(ApplyTest, ReservedWordColumnsAreQuoted) {
  conn->execute("create table categoria (id NUMBER(38), \"DEFAULT\" NUMBER(1), unique (id))");
  Query q(*conn, {.sql = {"select c.id, c.\"DEFAULT\"", "  from main.categoria c"},
                  .fields = {{"ID", FieldKind::FmtBcd, 38, Update | Key}, {"DEFAULT", FieldKind::FmtBcd, 1, Update | Where}},
                  .cached_updates = true});
  q.open();
  q.append();
  q["ID"].set_integer(1);
  q["DEFAULT"].set_integer(1);
  q.post();
  log.clear();
  // The second apply comes without log.clear, so applied() below holds both statements. The column
  // is quoted in column lists and SET, while the bind name :DEFAULT stays unquoted.
  EXPECT_EQ(q.apply_updates(), 0);
  q.edit();
  q["DEFAULT"].set_integer(0);
  q.post();
  EXPECT_EQ(q.apply_updates(), 0);
  EXPECT_EQ(applied(), (std::vector<std::string>{
                           "INSERT INTO main.categoria (ID, \"DEFAULT\") VALUES (:ID, :DEFAULT)",
                           "UPDATE main.categoria SET \"DEFAULT\" = :DEFAULT WHERE ID = :OLD_ID"}));
  Query check(*conn, {.sql = {"select \"DEFAULT\" d from categoria where id = 1"}});
  check.open();
  EXPECT_EQ(check["D"].as_integer(), 0);
}

}  // namespace
}  // namespace varonte::db
