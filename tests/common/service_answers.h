#pragma once
// Reading the services' JSON answers in the HTTP tests.
#include <string>

#include "json/value.h"
#include "support/http_client.h"

namespace varonte::common::testing {

// The answer's "message" (escapes decoded), or the whole body when it has none.
inline std::string message_of(const varonte::testing::HttpResult& result) {
  json::Value answer = json::parse(result.body);
  const json::Value* message = answer.find("message");
  return message ? message->as_string() : result.body;
}

// The id of a successful write answer, also inside a "datasnap" {"result":[...]}; empty when the
// write failed.
inline std::string id_of(const varonte::testing::HttpResult& result) {
  json::Value answer = json::parse(result.body);
  if (const json::Value* envelope = answer.find("result"); envelope && envelope->is_array() && !envelope->items().empty())
    answer = envelope->items()[0];
  const json::Value* id = answer.find("id_integracao ");
  return id ? id->as_string() : "";
}

}  // namespace varonte::common::testing
