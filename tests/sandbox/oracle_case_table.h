#pragma once
// A table of expressions with the value (or error) Oracle gives for each, checked through
// "SELECT <expression> FROM DUAL" on one connection.
#include <gtest/gtest.h>

#include <string>

#include "sandbox_fixture.h"

namespace varonte::sandbox::testing {

struct ExpressionCase {
  const char* expression;
  db::Value expected;
};

struct ErrorCase {
  const char* statement;
  const char* error;
};

inline void expect_values(db::Connection& c, std::initializer_list<ExpressionCase> cases) {
  for (const auto& k : cases) {
    SCOPED_TRACE(k.expression);
    try {
      EXPECT_EQ(scalar(c, std::string("select ") + k.expression + " valor from dual"), k.expected);
    } catch (const db::DatabaseError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

inline void expect_errors(db::Connection& c, std::initializer_list<ErrorCase> cases) {
  for (const auto& k : cases) {
    SCOPED_TRACE(k.statement);
    EXPECT_EQ(error_of(c, k.statement), k.error);
  }
}

inline db::Value date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return db::DateTime{year, month, day, hour, minute, second, 0};
}

}  // namespace varonte::sandbox::testing
