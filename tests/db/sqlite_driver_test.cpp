/*
 * Exercises the SQLite driver against an in-memory database or a temporary file. It covers named
 * binds, typed round trips of each value kind, error text, row counts, transactions, and
 * conversion between declared column types and date-time text. single_value prepares, binds by
 * name, executes and returns the first column of the first row. It is used wherever a test needs
 * one scalar.
 */
#include "db/sqlite/sqlite_driver.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace varonte::db::sqlite {
namespace {

// The binds are applied before execute. If next() is false the check fails, but value(0) is still
// read.
Value single_value(Connection& connection, std::string_view sql,
                   const std::vector<std::pair<std::string, Value>>& binds = {}) {
  auto statement = connection.prepare(sql);
  for (const auto& [name, value] : binds) statement->bind(name, value);
  statement->execute();
  EXPECT_TRUE(statement->next());
  return statement->value(0);
}

class SqliteDriverTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture object for each TEST_F, so every test gets its own empty in-memory
  // database.
  SqliteConnection db{":memory:", "tester"};
};

TEST_F(SqliteDriverTest, NamedBindsIgnoreCaseAndRepeatNames) {
  // Names match without case, so ':Valor' and ':VALOR' both take 2, giving 2 + 2 * 10 = 22.
  EXPECT_EQ(single_value(db, "select :Valor + :VALOR * :other", {{"valor", std::int64_t{2}}, {"OTHER", std::int64_t{10}}}),
            Value(std::int64_t{22}));
  auto statement = db.prepare("select :a");
  try {
    // A name the statement lacks throws at bind time, before any execute.
    statement->bind("b", std::int64_t{1});
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_STREQ(e.what(), "The statement has no parameter named :b");
  }
}

TEST_F(SqliteDriverTest, ValuesTravelTypedByDeclaredColumnType) {
  // The declared types decide how values are stored and read back. NUMBER gives Decimal with
  // precision and scale, VARCHAR2 gives String with a size, DATE gives DateTime and CLOB gives
  // Memo.
  db.execute_script(
      "create table norda_estoque (sequencial NUMBER(38) primary key, quantidade NUMBER(8,3), documento "
      "VARCHAR2(20), data_saldo DATE, anexo BLOB, peso FLOAT, contador INTEGER, historico CLOB)");
  auto insert = db.prepare(
      "insert into norda_estoque values (:seq, :qtd, :doc, :data, :anexo, :peso, :contador, :historico)");
  const DateTime moment{2024, 5, 31, 10, 30, 15, 250};
  insert->bind("seq", Decimal::parse("1523"));
  insert->bind("qtd", Decimal::parse("12.345"));
  insert->bind("doc", std::string("NF 10"));
  insert->bind("data", moment);
  insert->bind("anexo", Blob{0, 255, 7});
  insert->bind("peso", 1.5);
  insert->bind("contador", std::int64_t{-3});
  // An empty Value binds SQL NULL.
  insert->bind("historico", Value{});
  insert->execute();
  EXPECT_EQ(insert->rows_affected(), 1);

  // The computed 'dobro' column has no declared type, so its metadata is Unknown and its value
  // arrives as a double: 12.345 * 2 = 24.69.
  auto select = db.prepare("select e.*, quantidade * 2 dobro from norda_estoque e");
  select->execute();
  const auto& columns = select->columns();
  ASSERT_EQ(columns.size(), 9u);
  EXPECT_EQ(columns[0].name, "sequencial");
  EXPECT_EQ(columns[0].type, ColumnType::Decimal);
  EXPECT_EQ(columns[0].precision, 38);
  // Only the primary key column is marked key.
  EXPECT_TRUE(columns[0].key);
  EXPECT_EQ(columns[1].precision, 8);
  EXPECT_EQ(columns[1].scale, 3);
  EXPECT_FALSE(columns[1].key);
  EXPECT_EQ(columns[2].type, ColumnType::String);
  EXPECT_EQ(columns[2].size, 20);
  EXPECT_EQ(columns[3].type, ColumnType::DateTime);
  EXPECT_EQ(columns[4].type, ColumnType::Blob);
  EXPECT_EQ(columns[5].type, ColumnType::Float);
  EXPECT_EQ(columns[6].type, ColumnType::Integer);
  EXPECT_EQ(columns[7].type, ColumnType::Memo);
  EXPECT_EQ(columns[8].type, ColumnType::Unknown);

  ASSERT_TRUE(select->next());
  EXPECT_EQ(select->value(0), Value(Decimal::parse("1523")));
  EXPECT_EQ(select->value(1), Value(Decimal::parse("12.345")));
  EXPECT_EQ(select->value(2), Value(std::string("NF 10")));
  // The 250 ms must survive the round trip, so the stored form keeps milliseconds.
  EXPECT_EQ(select->value(3), Value(moment));
  EXPECT_EQ(select->value(4), Value(Blob{0, 255, 7}));
  EXPECT_EQ(select->value(5), Value(1.5));
  EXPECT_EQ(select->value(6), Value(std::int64_t{-3}));
  EXPECT_TRUE(is_null(select->value(7)));
  EXPECT_EQ(select->value(8), Value(24.69));
  EXPECT_FALSE(select->next());
}

TEST_F(SqliteDriverTest, ErrorsCarrySqliteText) {
  try {
    // Messages carry SQLite's own text.
    db.prepare("selec 1");
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_STREQ(e.what(), "near \"selec\": syntax error");
  }
  db.execute_script("create table t (id integer primary key)");
  auto insert = db.prepare("insert into t values (1)");
  insert->execute();
  try {
    // Executing the same prepared insert again repeats the row, so the second run hits the primary
    // key.
    insert->execute();
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_STREQ(e.what(), "UNIQUE constraint failed: t.id");
    EXPECT_NE(e.code(), 0);
  }
  // Two commands in one statement are refused at prepare. Trailing semicolons, comments and
  // whitespace after the first command are allowed.
  EXPECT_THROW(db.prepare("select 1; select 2"), DatabaseError);
  EXPECT_NO_THROW(db.prepare("select 1; -- trailing note\n /* and this */ ;"));
}

TEST_F(SqliteDriverTest, RowsAffectedAndTransactions) {
  db.execute_script("create table t (id integer, name text); insert into t values (1,'a'),(2,'b'),(3,'c')");
  EXPECT_FALSE(db.in_transaction());
  db.begin();
  EXPECT_TRUE(db.in_transaction());
  auto update = db.prepare("update t set name = 'x' where id >= :id");
  update->bind("id", std::int64_t{2});
  update->execute();
  EXPECT_EQ(update->rows_affected(), 2);
  // rows_affected reports only the latest run of the statement.
  update->bind("id", std::int64_t{3});  // the same statement runs again with a new value
  update->execute();
  EXPECT_EQ(update->rows_affected(), 1);
  // Rollback undoes both updates, so no row has name 'x' afterwards.
  db.rollback();
  EXPECT_FALSE(db.in_transaction());
  EXPECT_EQ(single_value(db, "select count(*) from t where name = 'x'"), Value(std::int64_t{0}));
  // Rolling back with no transaction open is accepted quietly.
  db.rollback();  // nothing to end: no error
}

TEST(SqliteDriver, FileDatabaseResolvedAgainstSettingsFolder) {
  // Naming the folder by process id keeps parallel test processes apart.
  auto dir = std::filesystem::temp_directory_path() / ("varonte_db_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  DatabaseSettings settings;
  settings.values["DataFile"] = "erp.db";
  // DataFile is relative, so it resolves under base_dir, where the file must then appear.
  settings.base_dir = dir.string();
  auto driver = make_sqlite_driver(settings);
  {
    auto a = driver->connect({"LOCAL", "ana", "x"});
    EXPECT_EQ(a->user(), "ana");
    a->begin();
    a->prepare("create table t (v text)")->execute();
    auto insert = a->prepare("insert into t values (:v)");
    insert->bind("v", std::string("kept"));
    insert->execute();
    // The commit inside the scope is what makes the row visible to the separate second connection.
    a->commit();
  }
  auto b = driver->connect({"LOCAL", "", ""});
  EXPECT_EQ(single_value(*b, "select v from t"), Value(std::string("kept")));
  EXPECT_TRUE(std::filesystem::exists(dir / "erp.db"));
  // The connection is released before the folder is removed, so the file is no longer in use.
  b.reset();
  std::filesystem::remove_all(dir);
}

TEST(SqliteTypes, DateTimeText) {
  // Stored text is year-month-day, a space, then 24-hour time. Seconds are always written;
  // milliseconds appear only when nonzero.
  EXPECT_EQ(date_time_text({2024, 5, 31}), "2024-05-31 00:00:00");
  EXPECT_EQ(date_time_text({2024, 5, 31, 8, 30, 0, 5}), "2024-05-31 08:30:00.005");
  // Accepted: a bare date, no seconds, a 'T' separator and fractions. Digits past the third are
  // cut, so 123456 gives 123 ms. Impossible dates, other orders, unpadded hours and trailing junk
  // give nullopt.
  const std::pair<const char*, std::optional<DateTime>> cases[] = {
      {"2024-05-31", DateTime{2024, 5, 31}},
      {"2024-05-31 08:30", DateTime{2024, 5, 31, 8, 30}},
      {"2024-05-31T08:30:15.5", DateTime{2024, 5, 31, 8, 30, 15, 500}},
      {"2024-05-31 08:30:15.123456", DateTime{2024, 5, 31, 8, 30, 15, 123}},
      {"2024-02-30", std::nullopt},
      {"31/05/2024", std::nullopt},
      {"2024-05-31 8:30", std::nullopt},
      {"2024-05-31 08:30:15x", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_date_time_text(text), expected) << text;
}

TEST(SqliteTypes, DeclaredTypesMapBothWays) {
  // Each declared type must map to its ColumnType. The type written back for that column must map
  // to the same ColumnType again.
  const std::pair<const char*, ColumnType> cases[] = {
      {"NUMBER(38)", ColumnType::Decimal}, {"numeric", ColumnType::Decimal},  {"BIGINT", ColumnType::Integer},
      {"VARCHAR2(60)", ColumnType::String}, {"TEXT", ColumnType::String},    {"CLOB", ColumnType::Memo},
      {"DATE", ColumnType::DateTime},       {"TIMESTAMP", ColumnType::DateTime}, {"BLOB", ColumnType::Blob},
      {"DOUBLE PRECISION", ColumnType::Float}, {"", ColumnType::Unknown},
  };
  for (auto [declared, type] : cases) {
    ColumnInfo column = column_from_declared_type("C", declared);
    EXPECT_EQ(column.type, type) << declared;
    if (type != ColumnType::Unknown) {
      EXPECT_EQ(column_from_declared_type("C", declared_type_of(column)).type, type);
    }
  }
  // Spaces and case are normalized, so 'number( 8 , 3 )' writes back as NUMBER(8,3). VARCHAR2
  // writes back as VARCHAR.
  ColumnInfo decimal = column_from_declared_type("C", "number( 8 , 3 )");
  EXPECT_EQ(declared_type_of(decimal), "NUMBER(8,3)");
  EXPECT_EQ(declared_type_of(column_from_declared_type("C", "varchar2(60)")), "VARCHAR(60)");
}

}  // namespace
}  // namespace varonte::db::sqlite
