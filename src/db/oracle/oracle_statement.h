#pragma once
// A statement prepared through the session's statement cache. Binds are kept by name until
// execute() binds the ones the text names (a name used twice is one bind); a query is described
// after it runs and its rows are fetched FetchRows at a time into buffers of the described types.
#include <cstdint>
#include <string>
#include <vector>

#include "db/driver.h"
#include "db/oracle/oci_session.h"

namespace varonte::db::oracle {

class OracleStatement final : public Statement {
 public:
  // auto_commit: the statement runs outside a transaction and commits when it succeeds.
  OracleStatement(OciSession& session, std::string_view sql, const OracleSettings& settings, const bool& in_transaction);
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
  };
  struct Column {
    ub2 fetch_type = 0;
    std::size_t width = 0;  // bytes of one row's buffer
    std::vector<std::uint8_t> data;
    std::vector<sb2> indicators;
    std::vector<ub4> lengths;
    std::vector<ub2> codes;
  };
  void bind_all();
  void describe_and_define();
  bool fetch_more();

  OciSession& session_;
  const OracleSettings& settings_;
  const bool& in_transaction_;
  OCIStmt* statement_ = nullptr;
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
