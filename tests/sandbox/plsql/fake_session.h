#pragma once
// A session over an in-memory SQLite database that runs SQL as SQLite accepts it, for tests of
// the runner that need no Oracle dialect. Records every text it receives.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "sandbox/session.h"

namespace varonte::sandbox::testing {

class FakeSession : public Session {
 public:
  FakeSession();
  ~FakeSession() override;
  FakeSession(const FakeSession&) = delete;
  FakeSession& operator=(const FakeSession&) = delete;

  void script(const std::string& sql);  // several statements, no binds

  Rows query(std::string_view sql, const Binds& binds) override;
  std::int64_t execute(std::string_view sql, const Binds& binds) override;
  db::Value evaluate(std::string_view expression, const Binds& binds) override;
  std::string user() const override { return "TESTER"; }
  bool role_enabled() const override { return true; }

  std::vector<std::string> received;  // every statement and expression, in order

 private:
  Rows run(std::string_view sql, const Binds& binds, std::int64_t* changes);
  sqlite3* db_ = nullptr;
};

}  // namespace varonte::sandbox::testing
