#pragma once
// TComercialAPI: the commercial service. One instance per call, connected while it is made with
// the caller's login; its resources are the customers ("Cliente"), the sales orders
// ("PedidoVenda") and the orders' status ("StatusPedido").
#include <string>

#include "commercial/commercial_module.h"
#include "commercial/customers.h"
#include "commercial/order_status.h"
#include "commercial/sales_orders.h"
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

  json::Value AcceptPedidoVenda(const json::Value* jObject) { return orders_.AcceptPedidoVenda(jObject); }
  json::Value UpdatePedidoVenda(const std::string& AChave, const json::Value* jObject) {
    return orders_.UpdatePedidoVenda(AChave, jObject);
  }
  json::Value CancelPedidoVenda(const std::string& AChave) { return orders_.CancelPedidoVenda(AChave); }
  json::Value PedidoVenda(const std::string& AChave) { return orders_.PedidoVenda(AChave); }

  json::Value UpdateStatusPedido(const json::Value* jObject) { return status_.UpdateStatusPedido(jObject); }
  json::Value StatusPedido(const std::string& AChave) { return status_.StatusPedido(AChave); }

 private:
  CommercialModule module_;
  Customers customers_{module_};
  SalesOrders orders_{module_};
  OrderStatus status_{module_};
};

// Declares TComercialAPI's instances and public methods with their parameters, and describes them.
void add_comercial_api_methods(rest::ServiceClassBuilder builder);
// What the API description says of each method (comercial_api_description.cpp).
void describe_comercial_api(rest::ServiceClassBuilder builder);

}  // namespace varonte::commercial
