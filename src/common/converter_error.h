#pragma once
// Errors of the row/JSON conversion; message() is the message the calling endpoint answers with.
#include <string>

#include "common/message_error.h"

namespace varonte::common {

class ConverterError : public MessageError {
 public:
  using MessageError::MessageError;
};

// The key of a field in the JSON row format: its name in lower case.
std::string json_key(const std::string& field_name);

}  // namespace varonte::common
