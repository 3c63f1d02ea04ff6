#pragma once
// JSON text for documents that are no method answer (the API description): the interface's
// escaping, except that "/" is written as it is, so that tools reading the text as YAML take it.
#include <string>

#include "json/value.h"

namespace varonte::json {

std::string write_with_plain_slashes(const Value& v);

}  // namespace varonte::json
