#pragma once
// A statement prepared through the session's statement cache. Binds are kept by name until
// execute() binds every placeholder the text names (a name used twice is one bind; one the caller
// did not give is ORA-01008, never a value left in the cache by an earlier call). A text longer
// than its place takes (32,767 bytes in PL/SQL, 4,000 in SQL) goes as a temporary CLOB, freed
// after the execute, into PL/SQL and the values of INSERT and UPDATE. A query is described
// after it runs and its rows are fetched FetchRows at a time into buffers of the described types.
// A cached statement the database invalidated (a recompiled package, a changed table) is dropped
// from the cache and run once more when nothing of the transaction has run yet.
#include <cstdint>
#include <string>
#include <vector>

#include "db/driver.h"
#include "db/oracle/oci_session.h"

namespace varonte::db::oracle {

// The transaction of a connection, as its statements see it.
struct TransactionState {
  bool open = false;     // begin() was called; outside one each statement commits when it succeeds
  bool written = false;  // a statement has run in the open transaction
};

class OracleStatement final : public Statement {
 public:
  OracleStatement(OciSession& session, std::string_view sql, const OracleSettings& settings,
                  TransactionState& transaction);
  ~OracleStatement() override;

  void bind(std::string_view name, const Value& value) override;
  void execute() override;
  const std::vector<ColumnInfo>& columns() const override { return columns_; }
  bool next() override;
  Value value(std::size_t column) const override;
  std::int64_t rows_affected() const override { return rows_affected_; }

 private:
  struct BindBuffer {
    std::string name;  // as the text writes it
    Value value;
    bool given = false;
    std::vector<std::uint8_t> data;
    sb2 indicator = 0;
    ub4 length = 0;
    OCILobLocator* lob = nullptr;  // the temporary CLOB of a long text, during an execute
  };
  struct Column {
    ub2 fetch_type = 0;
    std::size_t width = 0;  // bytes of one row's buffer
    std::vector<std::uint8_t> data;
    std::vector<sb2> indicators;
    std::vector<ub4> lengths;
    std::vector<ub2> codes;
  };
  void prepare();
  void release(ub4 mode);
  void run();
  void bind_all();
  void bind_lob(BindBuffer& bound, const std::string& text);
  void free_lobs();
  void describe_and_define();
  bool fetch_more();

  OciSession& session_;
  const OracleSettings& settings_;
  TransactionState& transaction_;
  const std::string sql_;
  OCIStmt* statement_ = nullptr;
  ub2 statement_type_ = 0;
  std::vector<BindBuffer> binds_;
  std::vector<ColumnInfo> columns_;
  std::vector<Column> buffers_;
  bool query_ = false;
  ub4 batch_rows_ = 0;   // rows per fetch
  ub4 fetched_ = 0;      // rows in the buffers
  ub4 position_ = 0;     // 1-based current row in the buffers; 0 before the first
  bool exhausted_ = false;
  std::int64_t rows_affected_ = 0;
};

}  // namespace varonte::db::oracle
