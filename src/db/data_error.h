#pragma once
// Errors of the data-access layer itself (row-set states, conversions, required fields); errors
// reported by a database are DatabaseError (db/driver.h).
#include "common/message_error.h"

namespace varonte::db {

class DataError : public MessageError {
 public:
  using MessageError::MessageError;
};

}  // namespace varonte::db
