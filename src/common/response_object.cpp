/*
 * Builds the JSON objects the write methods answer with, one shape for success and one for
 * failure.
 */
#include "common/response_object.h"

namespace varonte::common {

json::Value success_response(const std::string& message, const std::string& id_integracao) {
  return json::Value::object({{"status", json::Value::string("OK")},
                              {"message", json::Value::string(message)},
                              {"id_integracao ", json::Value::string(id_integracao)}});
}

json::Value failure_response(const std::string& message, const std::string& id_integracao) {
  // Same three string members as the success object, with status ERRO and an id_integracao key
  // without the trailing blank.
  return json::Value::object({{"status", json::Value::string("ERRO")},
                              {"message", json::Value::string(message)},
                              {"id_integracao", json::Value::string(id_integracao)}});
}

}  // namespace varonte::common
