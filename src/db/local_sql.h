#pragma once
// Local SQL over in-memory tables: an in-memory SQLite database in which every added table is
// published as a table of the same name with one column per field (names without regard to
// case, rows in the order they were loaded). Queries on connection() see the tables as they
// are when each statement runs; a closed table is published with its columns and no rows.
//
//   db::MemoryTable tItem("tRecebimentoItem");
//   db::LocalSql local;
//   local.add(tItem);
//   db::Query qItem(local.connection(), {.sql = {"SELECT *", "  FROM tRecebimentoItem t",
//                                                " WHERE t.id_recebimento_gado = :id_recebimento_gado;"}});
//   tItem.copy_from(container);  // CopyData
//   qItem.close(); qItem.param("id_recebimento_gado").set_float(id); qItem.open();
#include <cstdint>
#include <memory>
#include <vector>

#include "db/connector.h"
#include "db/memory_table.h"

namespace varonte::db {

class LocalSql {
 public:
  explicit LocalSql(FormatSettings format = {});
  void add(MemoryTable& table);  // the table must outlive this object
  Connector& connection() { return *connection_; }

 private:
  void publish();
  void publish(MemoryTable& table);

  struct Published {
    MemoryTable* table;
    std::uint64_t version;
    bool created;
  };
  std::unique_ptr<Connector> connection_;
  std::vector<Published> tables_;
};

}  // namespace varonte::db
