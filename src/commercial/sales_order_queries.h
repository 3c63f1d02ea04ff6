#pragma once
// The queries of the sales-order and order-status resources: design SQL and fields of each.
#include "db/query.h"

namespace varonte::commercial {

db::QueryDef pedidos_query();              // TPedidos: norda_ven.pedido
db::QueryDef item_pedido_query();          // TItemPedido: norda_ven.item_pedido
db::QueryDef condicao_pagamento_query();   // TCondicaoPagamento: a payment condition by its code
db::QueryDef produto_query();              // TProduto: a product by its code
db::QueryDef status_pedido_query();        // TStatusPedido: an order's status by its outside number

}  // namespace varonte::commercial
