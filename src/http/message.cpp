/*
 * Header lookup is a linear scan, so repeated headers yield the earliest case-insensitive match.
 */
#include "http/message.h"

#include "http/ascii.h"

namespace varonte::http {

const std::string* Request::header(std::string_view name) const {
  for (const auto& [field, value] : headers) {
    if (equals_ignoring_case(field, name)) return &value;
  }
  return nullptr;
}

}  // namespace varonte::http
