#pragma once
// Errors of the row/JSON conversion; what() is the message the calling endpoint answers with.
#include <stdexcept>
#include <string>

namespace varonte::common {

class ConverterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The key of a field in the JSON row format: its name in lower case.
std::string json_key(const std::string& field_name);

}  // namespace varonte::common
