#pragma once
// Sales orders (resource "PedidoVenda"): a header in norda_ven.pedido and its items in
// norda_ven.item_pedido, both keyed by numbers the database draws. The integration identifier is
// the ERP's order number SEQUENCIAL_PEDIDO; the outside system's own number is NUMERO_PEDIDO.
#include <string>

#include "commercial/commercial_module.h"
#include "db/query.h"
#include "json/value.h"

namespace varonte::commercial {

class SalesOrders {
 public:
  explicit SalesOrders(CommercialModule& module);

  // PUT: an order with its optional "itens" ("Registro Incluido").
  json::Value AcceptPedidoVenda(const json::Value* jObject);
  // POST: changes an order that is not cancelled and its items, matched by product
  // ("Registro Alterado").
  json::Value UpdatePedidoVenda(const std::string& AChave, const json::Value* jObject);
  // DELETE: cancels the order through the ERP's order package ("Registro Cancelado").
  json::Value CancelPedidoVenda(const std::string& AChave);
  // GET: the order's header row, or null.
  json::Value PedidoVenda(const std::string& AChave);

 private:
  json::Value accept(const json::Value* body);
  json::Value update(const std::string& AChave, const json::Value* body);
  const std::vector<json::Value>* items_of(const json::Value* body);
  void check_item(const json::Value& item);
  bool open_product(const json::Value& item);
  void open_item(const db::Value& sequencial_pedido);
  db::DateTime order_date(const json::Value& member, const char* key) const;
  db::DateTime order_date_or_stored(const json::Value* body, const char* key, const char* field);

  bool F_VerificaModoEmbarque(const std::string& P_ModoEmbarque) const;
  double F_VerificaQtdeItemPedido(const db::Value& P_sequencial_pedido);
  void P_ValidaDataEmissaoDataEntrega(const db::DateTime& P_DataEmissao, const db::DateTime& P_DataEntrega) const;

  void TPedidosAfterInsert(db::RowSet& row);
  void TPedidosBeforePost(db::RowSet& row);
  void TItemPedidoAfterInsert(db::RowSet& row);
  void TItemPedidoBeforePost(db::RowSet& row);

  CommercialModule& module_;
  // Whether the item being filled names its sales unit; without one the stored unit is kept.
  bool item_gives_unit_ = false;

  db::Query TPedidos;
  db::Query TItemPedido;
  db::Query TCondicaoPagamento;
  db::Query TProduto;
};

}  // namespace varonte::commercial
