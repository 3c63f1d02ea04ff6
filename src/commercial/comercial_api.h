#pragma once
// TComercialAPI: the commercial service. One instance per call, connected while it is made with
// the caller's login; its resources are the customers ("Cliente").
#include <string>

#include "commercial/commercial_module.h"
#include "commercial/customers.h"
#include "json/value.h"
#include "rest/call_context.h"
#include "rest/service_registry.h"

namespace varonte::commercial {

class TComercialAPI : public rest::ServiceInstance {
 public:
  explicit TComercialAPI(rest::CallContext& call);

  json::Value AcceptCliente(const json::Value* jObject) { return customers_.AcceptCliente(jObject); }
  json::Value UpdateCliente(const std::string& AFiltro, const std::string& AChave, const json::Value* jObject) {
    return customers_.UpdateCliente(AFiltro, AChave, jObject);
  }
  json::Value CancelCliente(const std::string& AFiltro, const std::string& AChave) {
    return customers_.CancelCliente(AFiltro, AChave);
  }
  json::Value Cliente(const std::string& AChave) { return customers_.Cliente(AChave); }

 private:
  CommercialModule module_;
  Customers customers_{module_};
};

// Declares TComercialAPI's instances and public methods with their parameters.
void add_comercial_api_methods(rest::ServiceClassBuilder builder);

}  // namespace varonte::commercial
