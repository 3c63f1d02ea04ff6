#pragma once
// Order shipping ("ExpedicaoPedido"): the labels loaded for a sales order, each validated,
// matched to the order item of its product and written as a shipped lot of that item; the
// reversal removes all shipped lots of the order. Conference weighing ("PesagemConferencia"):
// re-weighings of a cut piece by its label, all reversed together.
#include <string>

#include "db/query.h"
#include "json/value.h"
#include "production/labels.h"
#include "production/production_frame.h"

namespace varonte::production {

class Shipping {
 public:
  Shipping(ProductionFrame& frame, Labels& labels);

  json::Value updateExpedicaoPedido(const json::Value* body);
  json::Value cancelExpedicaoPedido(const std::string& sequencial_pedido);
  json::Value updatePesagemConferencia(const json::Value* body);
  json::Value cancelPesagemConferencia(const std::string& etiqueta_fornecedor);

 private:
  void atualizarItemPedido(const db::Value& sequencial_item_pedido);

  ProductionFrame& frame_;
  Labels& labels_;
  db::Query Q_ItemExpedido;
  db::Query Q_CarcacaPesagemConferencia;
};

}  // namespace varonte::production
