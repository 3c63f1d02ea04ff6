// The path every body array takes in the livestock service: loaded into a typed container,
// copied to an in-memory table, and read back by local SQL through an alias with a bound
// parameter, in the order it was loaded.
#include <gtest/gtest.h>

#include "common/json_converter.h"
#include "db/local_sql.h"
#include "db/memory_table.h"
#include "db/query.h"
#include "json/value.h"
#include "livestock/container_fields.h"

namespace varonte::livestock {
namespace {

// The items' container, open for the array's rows.
std::vector<db::FieldDef> item_fields() {
  // Only the first field is required, which the second load case of the last test relies on.
  return {required_number("ID_ITEM_RECEBIMENTO_GADO"), number("ID_RECEBIMENTO_GADO"), number("QUANTIDADE", 6),
          text("OBSERVACAO", 10), date_time("DATA_CHEGADA")};
}

TEST(LocalSqlPath, ArraysSelectedByAliasWithAParameterInLoadOrder) {
  db::MemoryTable container("RecebimentoItem", item_fields());
  container.open();
  // The JSON keys are lower case while the fields are upper case, yet observacao reaches
  // OBSERVACAO. A field a row leaves out stays null, as QUANTIDADE of the third row shows.
  common::TJSONConverter::New()
      .Source(json::parse(R"([{"id_item_recebimento_gado":30,"id_recebimento_gado":2,"quantidade":5,
                                "data_chegada":"2025-03-01 07:10:00"},
                               {"id_item_recebimento_gado":10,"id_recebimento_gado":1,"quantidade":7},
                               {"id_item_recebimento_gado":20,"id_recebimento_gado":2,"observacao":"manca"}])"))
      .ToDataSet(container);

  db::MemoryTable tRecebimentoItem("tRecebimentoItem");
  db::LocalSql local;
  local.add(tRecebimentoItem);
  // The query reads the local table through alias t and filters on a named parameter.
  db::Query qRecebimentoItem(local.connection(), {.sql = {"SELECT *", "  FROM tRecebimentoItem t",
                                                          " WHERE t.id_recebimento_gado = :id_recebimento_gado;"}});
  // Rows are copied after the query is prepared and before it opens.
  tRecebimentoItem.copy_from(container);

  container.first();
  // The first loaded row has parent 2, so the rows with ids 30 and 20 match. They come back in
  // load order, not in id order.
  qRecebimentoItem.param("id_recebimento_gado").set(container["ID_RECEBIMENTO_GADO"].value());  // a decimal
  qRecebimentoItem.open();
  ASSERT_EQ(qRecebimentoItem.record_count(), 2u);
  EXPECT_EQ(qRecebimentoItem["ID_ITEM_RECEBIMENTO_GADO"].as_integer(), 30);
  EXPECT_EQ(qRecebimentoItem["DATA_CHEGADA"].value(), db::Value(db::DateTime{2025, 3, 1, 7, 10}));
  EXPECT_EQ(qRecebimentoItem["QUANTIDADE"].kind(), db::FieldKind::FmtBcd);
  qRecebimentoItem.next();
  EXPECT_EQ(qRecebimentoItem["ID_ITEM_RECEBIMENTO_GADO"].as_integer(), 20);
  EXPECT_EQ(qRecebimentoItem["OBSERVACAO"].as_string(), "manca");
  EXPECT_TRUE(qRecebimentoItem["QUANTIDADE"].is_null());

  // A parent id no row names selects nothing.
  qRecebimentoItem.close();
  // The parameter is rebound while the query is closed. Since no row has parent 9, the reopened
  // query is empty.
  qRecebimentoItem.param("id_recebimento_gado").set_float(9);
  qRecebimentoItem.open();
  EXPECT_TRUE(qRecebimentoItem.is_empty());
}

TEST(LocalSqlPath, ArrayValuesAreCheckedByTheContainer) {
  db::MemoryTable container("RecebimentoItem", item_fields());
  container.open();
  // load returns the error message, or an empty string on success. On failure it cancels the
  // pending row, so the container is not left in the middle of an edit for the next call.
  auto load = [&](const char* array) {
    try {
      common::TJSONConverter::New().Source(json::parse(array)).ToDataSet(container);
    } catch (const std::exception& e) {
      container.cancel();
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(load(R"([{"id_item_recebimento_gado":1,"quantidade":"cinco"}])"),
            "Valor [cinco] inválido para o campo [quantidade]");
  // A row without the required id fails with the container's own message instead of the
  // converter's "Valor [...] inválido" form.
  EXPECT_EQ(load(R"([{"quantidade":5}])"), "Field 'ID_ITEM_RECEBIMENTO_GADO' must have a value");
  EXPECT_EQ(load(R"([{"id_item_recebimento_gado":1,"data_chegada":"ontem"}])"),
            "Valor [ontem] inválido para o campo [data_chegada]");
}

}  // namespace
}  // namespace varonte::livestock
