/*
 * Updates and reads an order's status row, found by its trimmed NUMERO_PEDIDO, through one query.
 * update checks the body's members, locates the order, adds an observation built from the invoice
 * members and copies the body onto the row before applying it. TStatusPedidoBeforePost checks
 * SITUACAO again at post time, so a row posted with any other situation is also rejected.
 */
#include "commercial/order_status.h"

#include "commercial/sales_order_queries.h"
#include "common/converter.h"
#include "common/query_pattern.h"
#include "common/request_body.h"
#include "common/response_object.h"
#include "common/row_values.h"

namespace varonte::commercial {

using common::require_member;
using common::ValidationError;

OrderStatus::OrderStatus(CommercialModule& module)
    : module_(module), TStatusPedido(module.connection(), status_pedido_query()) {
  // The only row event: the situation check on every post.
  TStatusPedido.before_post = [this](db::RowSet& row) { TStatusPedidoBeforePost(row); };
}

json::Value OrderStatus::UpdateStatusPedido(const json::Value* jObject) {
  return module_.frame().write_method([&] { return update(jObject); });
}

json::Value OrderStatus::update(const json::Value* body) {
  // The order must exist before the remaining members are checked.
  const std::string numero = common::trimmed(
      require_member(body, "numero_pedido", "O campo Número Pedido não foi informado corretamente.").text());
  if (!common::reopen(TStatusPedido, {"where numero_pedido = :numero_pedido"}, {{"numero_pedido", numero}}))
    throw ValidationError("Registro não encontrado para alteração (numero_pedido " + numero + ")");
  const std::string situacao =
      require_member(body, "situacao", "O campo SITUACAO não foi informado corretamente.").text();
  // Case-sensitive: "f" and "c" fail.
  if (situacao != "F" && situacao != "C")
    throw ValidationError("Para o campo SITUACAO, deverá ser preenchido com F - Faturado ou C - Cancelado!");
  // The invoice members are required even for a cancellation ("C").
  const std::string nf = require_member(body, "numero_nf", "O campo numero_nf não foi informado corretamente.").text();
  const std::string especie =
      require_member(body, "especie_nf", "O campo especie_nf não foi informado corretamente.").text();
  const std::string serie = require_member(body, "serie_nf", "O campo serie_nf não foi informado corretamente.").text();

  // Appended after the body's own members: a body with its own "observacao" keeps it.
  json::Value filled = *body;
  // Added to a copy, so the caller's body is left unchanged; for example nf "10", especie "NF",
  // serie "1" give "NF DE INTEGRAÇÃO: 10, ESPECIE NF, SÉRIE: 1".
  filled.add("observacao", json::Value::string("NF DE INTEGRAÇÃO: " + nf + ", ESPECIE " + especie + ", SÉRIE: " + serie));
  common::fill_row(TStatusPedido, &filled);
  module_.frame().apply(TStatusPedido);
  return common::success_response("Registro Atualizado", numero);
}

json::Value OrderStatus::StatusPedido(const std::string& AChave) {
  // The found flag is ignored; AsJSONArray then turns whatever rows are open into the result.
  common::reopen(TStatusPedido, {"where numero_pedido = :numero_pedido"}, {{"numero_pedido", common::trimmed(AChave)}});
  return common::AsJSONArray(TStatusPedido);
}

void OrderStatus::TStatusPedidoBeforePost(db::RowSet& row) {
  // Checks the value the row will store, whatever member or event set it.
  const std::string situacao = row["SITUACAO"].as_string();
  if (situacao != "F" && situacao != "C")
    throw ValidationError("Para o campo SITUACAO, deverá ser preenchido com F - Faturado ou C - Cancelado! (numero_pedido " +
                          row["NUMERO_PEDIDO"].as_string() + ") !");
}

}  // namespace varonte::commercial
