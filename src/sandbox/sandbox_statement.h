#pragma once
// A statement prepared on a sandbox connection: binds are kept by name until execute() runs the
// statement (or block) through the connection and keeps its rows.
#include <string>

#include "db/driver.h"
#include "sandbox/result_set.h"
#include "sandbox/session.h"

namespace varonte::sandbox {

class SandboxConnection;

class SandboxStatement final : public db::Statement {
 public:
  SandboxStatement(SandboxConnection& connection, std::string sql) : connection_(connection), sql_(std::move(sql)) {}
  void bind(std::string_view name, const db::Value& value) override;
  void execute() override;
  const std::vector<db::ColumnInfo>& columns() const override { return result_.columns; }
  bool next() override;
  db::Value value(std::size_t column) const override;
  std::int64_t rows_affected() const override { return result_.rows_affected; }

 private:
  SandboxConnection& connection_;
  std::string sql_;
  Binds binds_;
  ResultSet result_;
  std::size_t row_ = 0;  // 1-based position of the current row; 0 before the first
};

}  // namespace varonte::sandbox
