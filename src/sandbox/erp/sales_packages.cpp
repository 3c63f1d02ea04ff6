// Sales packages of norda_ven: order cancellation, shipped lots of an order item and the
// set-up of a new product.
#include "sandbox/erp/arguments.h"
#include "sandbox/erp/erp_packages.h"
#include "sandbox/plsql/values.h"

namespace varonte::sandbox::erp {
namespace {

// Cancels an open order: situacao 'C' with the date, the user and the reason. An invoiced or
// already cancelled order is refused.
void cancel_order(Session& s, std::vector<db::Value>& args) {
  const db::Value order = number_argument(args, 0);
  const std::string number = plsql::text_of(order);
  Rows rows = s.query("SELECT situacao FROM norda_ven.pedido WHERE sequencial_pedido = :pedido", {{"pedido", order}});
  if (rows.rows.empty()) refuse(20001, "Pedido " + number + " não encontrado!");
  const std::string status = plsql::text_of(first_value(rows));
  if (status == "F") refuse(20002, "Pedido " + number + " já faturado não pode ser cancelado!");
  if (status == "C") refuse(20003, "Pedido " + number + " já está cancelado!");
  s.execute("UPDATE norda_ven.pedido SET situacao = 'C', data_cancelamento = :data, usuario_cancelamento = USER, "
            "sequencial_motivo_cancelamento = :motivo WHERE sequencial_pedido = :pedido",
            {{"data", args.at(1)}, {"motivo", number_argument(args, 2)}, {"pedido", order}});
}

// Brings an order item up to date with the lots shipped for it: shipped quantity and weight,
// and whether anything was shipped.
void update_item_from_lots(Session& s, std::vector<db::Value>& args) {
  s.execute("UPDATE norda_ven.item_pedido SET "
            "quantidade_expedido = (SELECT NVL(SUM(NVL(l.quantidade, 1)), 0) FROM norda_ven.item_pedido_lote l "
            "WHERE l.sequencial_item_pedido = :item), "
            "quantidade_peso = (SELECT NVL(SUM(l.peso), 0) FROM norda_ven.item_pedido_lote l "
            "WHERE l.sequencial_item_pedido = :item), "
            "expedido = (SELECT CASE WHEN COUNT(*) > 0 THEN 1 ELSE 0 END FROM norda_ven.item_pedido_lote l "
            "WHERE l.sequencial_item_pedido = :item) "
            "WHERE sequencial_item_pedido = :item",
            {{"item", number_argument(args, 0)}});
}

// Completes a new product of the material: the invoicing description and unit come from the
// material when the product has none.
void set_up_product(Session& s, std::vector<db::Value>& args) {
  const db::Value material = number_argument(args, 0);
  const std::int64_t updated = s.execute(
      "UPDATE norda_ven.produto SET "
      "descricao_faturamento = NVL(descricao_faturamento, (SELECT SUBSTR(m.nome, 1, 60) FROM norda_mat.material m "
      "WHERE m.codigo_material = :material)), "
      "codigo_unidade_medida = NVL(codigo_unidade_medida, (SELECT m.codigo_unidade_medida FROM norda_mat.material m "
      "WHERE m.codigo_material = :material)) "
      "WHERE codigo_material = :material",
      {{"material", material}});
  if (updated == 0) refuse(20001, "Produto do material " + plsql::text_of(material) + " não encontrado!");
}

}  // namespace

void register_sales_packages(Packages& p) {
  p.add_procedure("NORDA_VEN.PKG_PEDIDO.CANCELAR", cancel_order,
                  {"P_SEQUENCIAL_PEDIDO", "P_DATA", "P_SEQUENCIAL_MOTIVO"});
  p.add_procedure("NORDA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO", update_item_from_lots,
                  {"P_SEQUENCIAL_ITEM_PEDIDO", "P_TIPO"});
  p.add_procedure("NORDA_VEN.PKG_PRODUTO.SETAR_PARAMETROS_INCIAIS", set_up_product, {"P_CODIGO_MATERIAL"});
}

}  // namespace varonte::sandbox::erp
