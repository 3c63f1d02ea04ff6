#pragma once
// Order status (resource "StatusPedido"): the invoicing system reports an order, named by its
// outside number NUMERO_PEDIDO, as invoiced ("F", with the invoice in the observation) or
// cancelled ("C"), and reads its status back.
#include <string>

#include "commercial/commercial_module.h"
#include "db/query.h"
#include "json/value.h"

namespace varonte::commercial {

class OrderStatus {
 public:
  explicit OrderStatus(CommercialModule& module);

  // POST: sets the order's situation, observation and invoicing date ("Registro Atualizado").
  json::Value UpdateStatusPedido(const json::Value* jObject);
  // GET: numero_pedido, situacao, observacao and data_faturamento of the order, or null.
  json::Value StatusPedido(const std::string& AChave);

 private:
  json::Value update(const json::Value* body);
  void TStatusPedidoBeforePost(db::RowSet& row);

  CommercialModule& module_;
  db::Query TStatusPedido;
};

}  // namespace varonte::commercial
