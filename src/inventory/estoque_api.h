#pragma once
// TEstoqueAPI: the inventory service. One instance per call, connected while it is made with the
// caller's login; its resources are the stock movements ("MovimentoEstoque") and the suppliers
// ("Fornecedor").
#include <optional>
#include <string>

#include "common/integration_module.h"
#include "inventory/stock_movements.h"
#include "inventory/suppliers.h"
#include "json/value.h"
#include "rest/call_context.h"
#include "rest/service_registry.h"

namespace varonte::inventory {

class TEstoqueAPI : public rest::ServiceInstance {
 public:
  explicit TEstoqueAPI(rest::CallContext& call);

  json::Value AcceptMovimentoEstoque(const json::Value* jObject) { return movements().AcceptMovimentoEstoque(jObject); }
  json::Value UpdateMovimentoEstoque(const std::string& AChave, const json::Value* jObject) {
    return movements().UpdateMovimentoEstoque(AChave, jObject);
  }
  json::Value CancelMovimentoEstoque(const std::string& AChave) { return movements().CancelMovimentoEstoque(AChave); }
  json::Value MovimentoEstoque(const std::string& AChave) { return movements().MovimentoEstoque(AChave); }

  json::Value AcceptFornecedor(const json::Value* jObject) { return suppliers().AcceptFornecedor(jObject); }
  json::Value UpdateFornecedor(const std::string& AFiltro, const std::string& AChave, const json::Value* jObject) {
    return suppliers().UpdateFornecedor(AFiltro, AChave, jObject);
  }
  json::Value CancelFornecedor(const std::string& AFiltro, const std::string& AChave) {
    return suppliers().CancelFornecedor(AFiltro, AChave);
  }
  json::Value Fornecedor(const std::string& AChave) { return suppliers().Fornecedor(AChave); }

 private:
  // A call uses one resource: the datasets of each are made when a call first needs them.
  StockMovements& movements();
  Suppliers& suppliers();

  common::IntegrationModule module_;
  std::optional<StockMovements> movements_;
  std::optional<Suppliers> suppliers_;
};

// Declares TEstoqueAPI's instances and public methods with their parameters, and describes them.
void add_estoque_api_methods(rest::ServiceClassBuilder builder);
// What the API description says of each method (estoque_api_description.cpp).
void describe_estoque_api(rest::ServiceClassBuilder builder);

}  // namespace varonte::inventory
