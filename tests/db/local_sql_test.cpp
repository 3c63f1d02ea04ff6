/*
 * Tests LocalSql, which lets SQL queries on its own connection read the MemoryTable objects added
 * to it. A table is published with its rows as they stand when a query opens. copy_from fills a
 * table from another dataset, and appends and edits made later show at the next open. A closed
 * table is seen with no rows, and DataSet fields are left out. Table and field names match without
 * regard to case.
 */
#include "db/local_sql.h"

#include <gtest/gtest.h>

#include "sqlite_fixture.h"

namespace varonte::db {
namespace {

// Adds nothing to SqliteFixture; the tests use its connector() to get a database connection.
class LocalSqlTest : public SqliteFixture {};

TEST_F(LocalSqlTest, CopyDataAndLocalQueries) {
  // A container query that returns no rows but fixes the fields; rows are appended to it.
  auto conn = connector();
  conn->execute("create table item (id_item NUMBER(38), id_recebimento NUMBER(38), quantidade NUMBER(6), raca VARCHAR2(10), abate DATE)");
  // The SQL is given as a list of lines. 'where 1 = 0' returns the columns of item and no rows.
  // With cached_updates set, the rows appended below stay with the open query.
  Query container(*conn, {.sql = {"select i.* from item i", " where 1 = 0"}, .cached_updates = true});
  container.open();
  // The ids are out of key order to show that rows keep their load order. The third item leaves
  // RACA unset, so the copy must carry a null.
  const std::tuple<int, int, int, const char*> items[] = {{30, 2, 5, "nelore"}, {10, 1, 7, "angus"}, {20, 2, 9, nullptr}};
  for (auto [id, parent, quantity, breed] : items) {
    container.append();
    container["ID_ITEM"].set_integer(id);
    container["ID_RECEBIMENTO"].set_integer(parent);
    container["QUANTIDADE"].set_integer(quantity);
    if (breed) container["RACA"].set_string(breed);
    container["ABATE"].set_date_time({2024, 5, 31, 8});
    container.post();
  }

  MemoryTable tItem("tRecebimentoItem");
  LocalSql local;
  local.add(tItem);
  std::vector<Logged> log;
  // Logs each statement the local connection runs. Only one entry is expected after the first
  // open, so copying and publishing tables must add no statements.
  local.connection().statement_log = [&](std::string_view sql, const Binds&) { log.push_back({std::string(sql), {}}); };
  Query qItem(local.connection(), {.sql = {"SELECT *", "  FROM TRECEBIMENTOITEM t",
                                           " WHERE t.Id_Recebimento = :id_recebimento;"}});

  // copy_from reads the open container, so it must run before container.close(). After the close
  // the table keeps three rows while the container has none.
  tItem.copy_from(container);
  container.close();
  EXPECT_EQ(tItem.record_count(), 3u);
  EXPECT_EQ(container.record_count(), 0u);

  // The parameter is set as the float 2, yet it still matches the two rows of receipt 2.
  qItem.param("id_recebimento").set_float(2);
  qItem.open();
  ASSERT_EQ(qItem.record_count(), 2u);
  EXPECT_EQ(qItem["id_item"].as_integer(), 30);  // load order, not key order
  EXPECT_EQ(qItem["RACA"].as_string(), "nelore");
  EXPECT_EQ(qItem["ABATE"].value(), Value(DateTime{2024, 5, 31, 8}));
  // QUANTIDADE was declared NUMBER(6) in SQLite and comes back through the local query as FmtBcd.
  EXPECT_EQ(qItem["QUANTIDADE"].kind(), FieldKind::FmtBcd);
  qItem.next();
  EXPECT_EQ(qItem["ID_ITEM"].as_integer(), 20);
  EXPECT_TRUE(qItem["RACA"].is_null());
  EXPECT_EQ(log.size(), 1u);  // publishing is not part of the local statements

  // A new copy replaces the rows; a closed table is published without rows.
  tItem.edit();
  // Edits the current row of tItem, which the later checks show is id 30 of receipt 2. Receipt 2
  // then reads 100, while receipt 1 keeps 7.
  tItem["QUANTIDADE"].set_integer(100);
  tItem.post();
  // Each reopen of qItem reads the tables' current rows.
  qItem.close();
  qItem.param("id_recebimento").set_integer(1);
  qItem.open();
  EXPECT_EQ(qItem["QUANTIDADE"].as_integer(), 7);
  qItem.close();
  qItem.param("id_recebimento").set_integer(2);
  qItem.open();
  EXPECT_EQ(qItem["QUANTIDADE"].as_integer(), 100);
  // Once tItem is closed, the reopened query still finds the table, but with no rows.
  tItem.close();
  qItem.close();
  qItem.open();
  EXPECT_TRUE(qItem.is_empty());
}

// A MemoryTable given field definitions is published even before open. append on a closed table
// throws DataError, so open must come first.
TEST_F(LocalSqlTest, TablesFilledByAppends) {
  MemoryTable tFornecedor("tFornecedorDePara", {{"CNPJ", FieldKind::String, 19}});
  LocalSql local;
  local.add(tFornecedor);
  Query q(local.connection(), {.sql = {"SELECT *", "  FROM tFornecedorDePara"}});
  q.open();  // a closed table is there, without rows
  EXPECT_TRUE(q.is_empty());
  EXPECT_THROW(tFornecedor.append(), DataError);
  tFornecedor.open();
  for (const char* cnpj : {"11.222.333/0001-44", "55.666.777/0001-88"}) {
    tFornecedor.append();
    tFornecedor["cnpj"].set_string(cnpj);
    tFornecedor.post();
  }
  q.close();
  q.open();
  EXPECT_EQ(q.record_count(), 2u);
  EXPECT_EQ(q["CNPJ"].as_string(), "11.222.333/0001-44");
  // The declared size of CNPJ, 19, reaches the query's field definitions.
  EXPECT_EQ(q.field_defs()[0].size, 19);
}

TEST_F(LocalSqlTest, NestedFieldsAreNotPublished) {
  FieldDef itens{"ITENS", FieldKind::DataSet};
  itens.nested = std::make_shared<RowSet>();
  // ITENS is a DataSet field holding a nested RowSet and is skipped when the table is published.
  // The query therefore sees two fields, with ID_PEDIDO first.
  MemoryTable tPedido("tPedido", {itens, {"ID_PEDIDO", FieldKind::Integer}, {"CLIENTE", FieldKind::String, 20}});
  tPedido.open();
  tPedido.append();
  tPedido["ID_PEDIDO"].set_integer(4);
  tPedido["CLIENTE"].set_string("Serra");
  tPedido.post();
  LocalSql local;
  local.add(tPedido);
  Query q(local.connection(), {.sql = {"SELECT * FROM TPEDIDO"}});
  q.open();
  ASSERT_EQ(q.field_count(), 2u);
  EXPECT_EQ(q.field(0).name(), "ID_PEDIDO");
  EXPECT_EQ(q["ID_PEDIDO"].as_integer(), 4);
  EXPECT_EQ(q["CLIENTE"].as_string(), "Serra");
}

}  // namespace
}  // namespace varonte::db
