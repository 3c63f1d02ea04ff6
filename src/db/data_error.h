#pragma once
// Errors of the data-access layer itself (row-set states, conversions, required fields); errors
// reported by a database are DatabaseError (db/driver.h).
#include <stdexcept>

namespace varonte::db {

class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace varonte::db
