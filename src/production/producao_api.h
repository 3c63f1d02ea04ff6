#pragma once
// TProducaoAPI: the production service. One instance per call, connected at its first
// statement with the caller's login; every operation runs in the production frame (integration
// log for every call, failures answered as HTTP 500 with the bare message).
#include <string>

#include "json/value.h"
#include "production/labels.h"
#include "production/production_frame.h"
#include "production/production_orders.h"
#include "production/shipping.h"
#include "production/slaughter_weighing.h"
#include "rest/call_context.h"
#include "rest/service_registry.h"

namespace varonte::production {

class TProducaoAPI : public rest::ServiceInstance {
 public:
  explicit TProducaoAPI(rest::CallContext& call) : frame_(call) {}

  json::Value updatePesagemAbate(const json::Value* body) { return weighing_.updatePesagemAbate(body); }
  json::Value cancelPesagemAbate(const std::string& id_linha_producao, const std::string& data_abate,
                                 const std::string& sequencia_abate, const std::string& banda) {
    return weighing_.cancelPesagemAbate(id_linha_producao, data_abate, sequencia_abate, banda);
  }

  json::Value updateConsumoMP(const json::Value* body) { return orders_.updateConsumoMP(body); }
  json::Value cancelConsumoMP(const std::string& etiquetaFornecedor) { return orders_.cancelConsumoMP(etiquetaFornecedor); }
  json::Value updateItemProduzido(const json::Value* body) { return orders_.updateItemProduzido(body); }
  json::Value cancelItemProduzido(const std::string& etiquetaFornecedor) {
    return orders_.cancelItemProduzido(etiquetaFornecedor);
  }

  json::Value updateExpedicaoPedido(const json::Value* body) { return shipping_.updateExpedicaoPedido(body); }
  json::Value cancelExpedicaoPedido(const std::string& sequencial_pedido) {
    return shipping_.cancelExpedicaoPedido(sequencial_pedido);
  }
  json::Value updatePesagemConferencia(const json::Value* body) { return shipping_.updatePesagemConferencia(body); }
  json::Value cancelPesagemConferencia(const std::string& etiqueta_fornecedor) {
    return shipping_.cancelPesagemConferencia(etiqueta_fornecedor);
  }

 private:
  ProductionFrame frame_;
  Labels labels_{frame_};
  SlaughterWeighing weighing_{frame_};
  ProductionOrders orders_{frame_, labels_};
  Shipping shipping_{frame_, labels_};
};

// Declares TProducaoAPI's instances and public methods with their parameters, and describes them.
void add_producao_api_methods(rest::ServiceClassBuilder builder);
// What the API description says of each method (producao_api_description.cpp).
void describe_producao_api(rest::ServiceClassBuilder builder);

}  // namespace varonte::production
