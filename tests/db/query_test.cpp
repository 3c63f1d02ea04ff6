/*
 * Tests Query against a SQLite connection whose estoque table SetUp fills with three rows. The
 * tests cover appending SQL lines and binding parameters by name, fields taken from the result
 * columns when none are declared, cursor movement and bookmarks, editing states with their
 * handlers and required fields, and running statements with execute. movimento declares four
 * fields with their flags; tests use it where declared fields matter.
 */
#include "db/query.h"

#include <gtest/gtest.h>

#include "sqlite_fixture.h"

namespace varonte::db {
namespace {

class QueryTest : public SqliteFixture {
 protected:
  void SetUp() override {
    // The connector records each executed statement, with its binds, into log, which the tests
    // check.
    conn = connector(&log);
    conn->execute(
        "create table estoque (sequencial NUMBER(38) primary key, documento VARCHAR2(50), codigo_material NUMBER(38),"
        " quantidade NUMBER(8,3), data_saldo DATE, historico VARCHAR2(500))");
    conn->execute("insert into estoque values (1, 'NF1', 15, 2.5, '2024-05-31 00:00:00', null)");
    conn->execute("insert into estoque values (2, 'NF2', 15, 10, '2024-06-01 10:30:00', 'Integração')");
    conn->execute("insert into estoque values (3, 'NF3', 16, 1, null, null)");
    // Clearing the log drops the setup's statements, so a test sees only its own statements, such
    // as the single select checked below.
    log.clear();
  }

  QueryDef movimento() {
    return {.sql = {"select documento, codigo_material, quantidade, sequencial", "  from estoque e"},
            .fields = {{"DOCUMENTO", FieldKind::String, 50, Update},
                       {"CODIGO_MATERIAL", FieldKind::FmtBcd, 38, Required | Update},
                       {"QUANTIDADE", FieldKind::FmtBcd, 8, Update, 3},
                       {"SEQUENCIAL", FieldKind::FmtBcd, 38, Required | Update | Where | Key}},
            .cached_updates = true};
  }

  std::vector<Logged> log;
  std::unique_ptr<Connector> conn;
};

TEST_F(QueryTest, QueryPatternAppendsLinesAndBindsByName) {
  Query q(*conn, movimento());
  q.close();
  q.sql_add("where e.documento = :documento");
  q.sql_add("  and e.codigo_material = :Codigo_Material and :DOCUMENTO is not null");
  // The three placeholders name two parameters, because names are matched regardless of case.
  ASSERT_EQ(q.params().size(), 2u);
  q.param("DOCUMENTO").set_string("NF2");
  q.param("codigo_material").set_float(15);
  q.open();
  ASSERT_FALSE(q.is_empty());
  EXPECT_EQ(q.record_count(), 1u);
  EXPECT_EQ(q["quantidade"].as_string(), "10");
  EXPECT_EQ(q["Sequencial"].as_integer(), 2);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].sql,
            "select documento, codigo_material, quantidade, sequencial\n  from estoque e\n"
            "where e.documento = :documento\n  and e.codigo_material = :Codigo_Material and :DOCUMENTO is not null");
  // Each parameter is bound once, under the spelling of its first placeholder; set_float(15) binds
  // the double 15.0.
  EXPECT_EQ(log[0].binds, (Binds{{"documento", std::string("NF2")}, {"Codigo_Material", 15.0}}));

  // Changing the text closes the query; values of parameters still named survive.
  q.sql_add("  and 1 = 2");
  EXPECT_FALSE(q.active());
  EXPECT_EQ(q.param("documento").value(), Value(std::string("NF2")));
  q.open();
  EXPECT_TRUE(q.is_empty());
  EXPECT_TRUE(q.eof());
  // On an empty result a field reads as an empty string.
  EXPECT_EQ(q["DOCUMENTO"].as_string(), "");
  EXPECT_THROW(q.param("nao_existe"), DataError);
  EXPECT_THROW(q.field("NAO_EXISTE"), DataError);
}

TEST_F(QueryTest, FieldsFromResultColumnsWhenNoneDeclared) {
  Query q(*conn, {.sql = {"select e.*, quantidade * 2 dobro, 'x' marca from estoque e order by sequencial"}});
  q.open();
  const auto& fields = q.field_defs();
  // Six table columns plus dobro and marca give eight fields.
  ASSERT_EQ(fields.size(), 8u);
  EXPECT_EQ(fields[0].name, "sequencial");
  EXPECT_EQ(fields[0].kind, FieldKind::FmtBcd);
  // The primary key column gets Key, while data_saldo below gets only Update and Where.
  EXPECT_EQ(fields[0].flags, unsigned{Update | Where | Key});
  EXPECT_EQ(fields[1].kind, FieldKind::String);
  EXPECT_EQ(fields[1].size, 50);
  EXPECT_EQ(fields[3].scale, 3);
  EXPECT_EQ(fields[4].kind, FieldKind::DateTime);
  EXPECT_EQ(fields[4].flags, unsigned{Update | Where});
  EXPECT_EQ(fields[6].kind, FieldKind::Float);  // an expression takes the kind of its first value
  EXPECT_EQ(fields[7].kind, FieldKind::String);
  EXPECT_EQ(q["DATA_SALDO"].value(), Value(DateTime{2024, 5, 31}));
  // A date with no time part prints without a time; the next row's 10:30 prints in full.
  EXPECT_EQ(q["data_saldo"].as_string(), "31/05/2024");
  // dobro is 2.5 * 2 from the first row.
  EXPECT_EQ(q["dobro"].as_float(), 5.0);
  q.next();
  EXPECT_EQ(q["DATA_SALDO"].as_string(), "01/06/2024 10:30:00");
  EXPECT_EQ(q["HISTORICO"].as_string(), "Integração");
}

// "select *" over a join names a column twice: the second field is made unique and reads its own
// column.
TEST_F(QueryTest, RepeatedColumnNamesOfAJoinEachGiveAField) {
  Query q(*conn, {.sql = {"select a.sequencial, b.sequencial from estoque a, estoque b",
                          " where b.sequencial = a.sequencial + 1 order by a.sequencial"}});
  q.open();
  ASSERT_EQ(q.field_count(), 2u);
  EXPECT_EQ(q.field(1).name(), "sequencial_1");
  // Rows pair a with the next sequencial, so the first row holds 1 and 2.
  EXPECT_EQ(q["sequencial"].as_integer(), 1);
  EXPECT_EQ(q["sequencial_1"].as_integer(), 2);
}

TEST_F(QueryTest, DeclaredFieldMissingFromResultIsAnError) {
  QueryDef def = movimento();
  def.sql = {"select documento from estoque"};
  Query q(*conn, def);
  try {
    q.open();
    FAIL();
  } catch (const DataError& e) {
    // DOCUMENTO is in the result, so CODIGO_MATERIAL is the first declared field that is missing.
    EXPECT_STREQ(e.what(), "Field 'CODIGO_MATERIAL' not found in the result of the query");
  }
  EXPECT_FALSE(q.active());
}

TEST_F(QueryTest, CursorAndBookmarks) {
  Query q(*conn, {.sql = {"select sequencial from estoque order by sequencial"}});
  q.open();
  std::vector<std::int64_t> seen;
  for (q.first(); !q.eof(); q.next()) seen.push_back(q["SEQUENCIAL"].as_integer());
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3}));
  // After the loop reaches eof, recno still names the last row.
  EXPECT_EQ(q.recno(), 3u);
  q.prior();
  EXPECT_EQ(q.recno(), 2u);
  const Bookmark second = q.bookmark();
  q.first();
  EXPECT_TRUE(q.bof());
  q.prior();
  // prior on the first row stays there with bof set.
  EXPECT_TRUE(q.bof());
  EXPECT_EQ(q.recno(), 1u);
  q.go_to(second);
  EXPECT_EQ(q["SEQUENCIAL"].as_integer(), 2);
  q.remove();
  EXPECT_FALSE(q.bookmark_valid(second));
  EXPECT_THROW(q.go_to(second), DataError);
  EXPECT_EQ(q["SEQUENCIAL"].as_integer(), 3);  // the row after the deleted one
  q.last();
  // With rows 1 and 3 left, last still reports eof.
  EXPECT_TRUE(q.eof());
  // move_to counts from 1, so 3 is out of range once two rows remain.
  EXPECT_THROW(q.move_to(3), DataError);
  q.move_to(1);
  EXPECT_EQ(q["SEQUENCIAL"].as_integer(), 1);
}

TEST_F(QueryTest, StatesHandlersAndRequiredFields) {
  Query q(*conn, movimento());
  std::vector<std::string> events;
  q.after_insert = [&](RowSet& r) {
    events.push_back("after_insert");
    r["HISTORICO"];  // not a field of this query: lookups of unknown names fail
  };
  // The condition 1=2 leaves the set empty, so each append starts the first row.
  q.sql_add("where 1=2");
  q.open();
  EXPECT_THROW(q.append(), DataError);  // the handler's error reaches the caller
  // cancel discards the row that append left in the Insert state after its handler failed.
  q.cancel();

  q.after_insert = [&](RowSet& r) {
    events.push_back("after_insert");
    r["SEQUENCIAL"].set_float(99);
  };
  q.before_post = [&](RowSet& r) {
    events.push_back("before_post");
    if (!r["QUANTIDADE"].is_null()) r["CODIGO_MATERIAL"].set_integer(15);
  };
  EXPECT_THROW(q["DOCUMENTO"].set_string("x"), DataError);  // browsing
  q.append();
  EXPECT_EQ(q.state(), RowState::Insert);
  q["DOCUMENTO"].set_string("NF9");
  try {
    // before_post fills CODIGO_MATERIAL only when QUANTIDADE is set, so this post fails the
    // required check and the row stays in Insert.
    q.post();
    FAIL();
  } catch (const DataError& e) {
    EXPECT_STREQ(e.what(), "Field 'CODIGO_MATERIAL' must have a value");
  }
  EXPECT_EQ(q.state(), RowState::Insert);
  // The comma is read as the decimal separator, giving 1.5.
  q["QUANTIDADE"].set_string("1,5");  // before_post fills the required field from it
  q.post();
  EXPECT_EQ(q.state(), RowState::Browse);
  EXPECT_EQ(q.record_count(), 1u);
  EXPECT_EQ(q["CODIGO_MATERIAL"].as_integer(), 15);
  EXPECT_EQ(q["QUANTIDADE"].value(), Value(Decimal::parse("1.5")));
  // One after_insert for each append, including the failed one, and one before_post for each post,
  // including the failed one.
  EXPECT_EQ(events, (std::vector<std::string>{"after_insert", "after_insert", "before_post", "before_post"}));

  q.edit();
  q["DOCUMENTO"].set_string("changed");
  q.cancel();
  EXPECT_EQ(q["DOCUMENTO"].as_string(), "NF9");
  q.edit();
  q["DOCUMENTO"].set_string("NF10");
  q.next();  // moving posts the row being edited
  EXPECT_EQ(q.state(), RowState::Browse);
  EXPECT_EQ(q["DOCUMENTO"].as_string(), "NF10");
}

TEST_F(QueryTest, EditOnEmptySetStartsANewRow) {
  Query q(*conn, movimento());
  q.sql_add("where 1=2");
  q.open();
  // edit on an empty set starts a new row instead of editing.
  q.edit();
  EXPECT_EQ(q.state(), RowState::Insert);
  q.cancel();
  EXPECT_TRUE(q.is_empty());
}

TEST_F(QueryTest, ExecuteRunsStatementsAndBlocks) {
  Query q(*conn, {.sql = {"update estoque set historico = :historico", " where codigo_material = :codigo"}});
  q.param("historico").set_string("ajuste");
  q.param("codigo").set_integer(15);
  // Rows 1 and 2 have codigo_material 15.
  EXPECT_EQ(q.execute(), 2);
  // The bind named H matches :h regardless of case, and deletes the two rows updated above.
  EXPECT_EQ(conn->execute("delete from estoque where historico = :h", {{"H", std::string("ajuste")}}), 2);
}

}  // namespace
}  // namespace varonte::db
