#pragma once
// The response object of the write methods: {"status":"OK","message":...,"id_integracao ":...}
// on success (the key carries one trailing blank) and
// {"status":"ERRO","message":...,"id_integracao":...} on failure. All values are strings.
#include <string>

#include "json/value.h"

namespace varonte::common {

json::Value success_response(const std::string& message, const std::string& id_integracao);
// id_integracao: empty unless the method already knows the record it failed on.
json::Value failure_response(const std::string& message, const std::string& id_integracao = "");

}  // namespace varonte::common
