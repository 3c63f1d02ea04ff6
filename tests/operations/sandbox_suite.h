#pragma once
// One sandbox ERP (alias OPERACAO, the frame's test users) for each test suite of the operations
// tests, in front of which each test starts its own server.
#include <gtest/gtest.h>

#include "sandbox_server.h"

namespace varonte::common::testing {

class SandboxSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sandbox_ = new SandboxDatabases("OPERACAO", {"users.sql"}); }
  static void TearDownTestSuite() {
    delete sandbox_;
    sandbox_ = nullptr;
  }
  static inline SandboxDatabases* sandbox_ = nullptr;
};

}  // namespace varonte::common::testing
