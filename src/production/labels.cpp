/*
 * Looks up stock-box labels and the ERP products and order items they belong to. Any failed check
 * throws a ValidationError. label_sql builds one label query in two forms. check_label runs either
 * form for a box number and company, and rejects a label that is not found or already used.
 * validarEtiquetaRecebida first maps the supplier code to an ERP product, then checks the label's
 * own product against it and copies the lot, warehouse and print date onto the record.
 * setarEtiquetaConsumida copies the lot and the carcass values. setarItemPedido needs the product
 * already filled in, because it looks the item up by the product's sequencial.
 */
#include "production/labels.h"

#include <vector>

#include "common/query_pattern.h"
#include "common/request_body.h"
#include "production/body_values.h"

namespace varonte::production {
namespace {

using common::ValidationError;

// The label query; the consumption's form leaves out the label's product, warehouse and print
// date.
std::vector<std::string> label_sql(bool with_product) {
  // consumida is expedido + cancelado, so it is above zero once a label was shipped or cancelled.
  // consumo_etiqueta takes the first matching case: a shipment with a client names the order and
  // client, a cancel with a deboning weighing names the order's PCP table, and otherwise it is
  // plain cancelled or requested. For banda 1, tipificacao and qualidade come from the first
  // columns; any other band prefers the _b columns and falls back to the first when they are null.
  std::vector<std::string> sql = {
      "select l.id_lote_entrada",
      "      ,l.numero_caixa",
      "      ,l.expedido + l.cancelado consumida",
      "      ,case when l.expedido = 1 and c.codigo_cliente is not null then 'Etiqueta Consumida no Pedido: "
      "'||p.sequencial_pedido||' Cliente: '||c.codigo_cliente||' - '||c.razao_social||' Data Movimentação: "
      "'||ipl.data_movimentacao",
      "            when l.cancelado = 1 and pd.id_pesagem_desossa is not null then 'Etiqueta Consumida na OP: "
      "'||op.id_tabela_pcp||' Data Movimentação: '||pd.data_movimento",
      "            when l.cancelado = 1 then 'Etiqueta Cancelada no Varonte'",
      "            when l.expedido = 1 then 'Etiqueta requisitada no Varonte'",
      "              end consumo_etiqueta",
      "      ,r.id_registro_abate",
      "      ,case when q.banda = 1 then  r.id_tipificacao else nvl(r.id_tipificacao_b,r.id_tipificacao) end "
      "id_tipificacao",
      "      ,case when q.banda = 1 then  r.id_qualidade else nvl(r.id_qualidade_b,r.id_qualidade) end id_qualidade",
      "      ,r.id_especie",
      "      ,q.banda",
      "      ,q.tipo_peca"};
  // Each product piece goes in step with its table in the from list and its join in the where
  // list; adding one without the others breaks the statement.
  if (with_product)
    sql.insert(sql.end(), {"      ,pr.codigo_produto", "      ,pr.descricao descricao_produto",
                           "      ,l.codigo_almoxarifado", "      ,l.data_impressa"});
  // Every table except almoxarifado is joined with (+), so a label with no order, weighing,
  // quarteio or slaughter record still returns a row, with those columns null.
  sql.insert(sql.end(), {"  from norda_pcp.lote_entrada l", "      ,norda_mat.almoxarifado a",
                         "      ,norda_ven.item_pedido_lote ipl", "      ,norda_ven.item_pedido ip",
                         "      ,norda_ven.pedido p", "      ,norda_fin.cliente c", "      ,norda_pec.pesagem_desossa pd",
                         "      ,norda_pcp.ordem_producao op", "      ,norda_pcp.lote_entrada lq",
                         "      ,norda_pcp.quarteio q", "      ,norda_pec.registro_abate r"});
  if (with_product) sql.push_back("      ,norda_ven.produto pr");
  sql.insert(sql.end(), {" where a.codigo_almoxarifado        = l.codigo_almoxarifado",
                         "   and ipl.id_item_pedido_lote  (+) = l.id_item_pedido_lote",
                         "   and ip.sequencial_item_pedido(+) = ipl.sequencial_item_pedido",
                         "   and p.sequencial_pedido      (+) = ip.sequencial_pedido",
                         "   and c.codigo_cliente         (+) = p.codigo_cliente",
                         "   and pd.id_lote_entrada       (+) = l.id_lote_entrada",
                         "   and op.id_ordem_producao     (+) = pd.id_ordem_producao",
                         "   and lq.numero_caixa          (+) = l.numero_caixa",
                         "   and q.id_lote_entrada        (+) = lq.id_lote_entrada",
                         "   and r.id_registro_abate      (+) = q.id_registro_abate"});
  if (with_product) sql.push_back("   and pr.sequencial_produto    (+) = l.sequencial_produto");
  // Ordering by expedido + cancelado puts unused rows first, and check_label judges only the first
  // row. So a box number that matches several rows, for example through the lq self-join, is
  // judged by its least used row.
  sql.insert(sql.end(), {"   and l.numero_caixa               = :numero_caixa",
                         "   and a.codigo_empresa             = :codigo_empresa", " order by l.expedido + l.cancelado"});
  return sql;
}

// Runs the label query and refuses a label that is not found or is already used.
void check_label(db::Query& label, const std::string& numero_caixa, std::int32_t codigo_empresa) {
  // A false result from reopen is reported as a label not located. The company is bound as a
  // 64-bit integer.
  if (!common::reopen(label, {}, {{"numero_caixa", numero_caixa}, {"codigo_empresa", std::int64_t{codigo_empresa}}}))
    throw ValidationError("Etiqueta não localizada! Etiqueta: " + numero_caixa);
  // Every later read, here and in the callers, comes from this first row.
  label.first();
  if (label["consumida"].as_float() > 0)
    throw ValidationError(label["consumo_etiqueta"].as_string() + " Etiqueta: " + numero_caixa);
}

}  // namespace

void exigirMovimentacaoCodigoBarra(std::int64_t movimentao_codigo_barra, const std::string& descricao_produto) {
  if (movimentao_codigo_barra == 0)
    throw ValidationError("O campo Movimentação Produto (Aba Ficha Técnica -  Geral) deve estar configurado como "
                          "Aumotático Com Código de Barras. Verifique o Produto " +
                          descricao_produto);
}

// Maps the supplier's material code to an ERP product along a chain: the company's CGC matches a
// supplier's, that supplier owns the material code, and the material leads to the product.
Produto Labels::buscarProdutoVaronte(std::int32_t codigo_empresa, const std::string& codigo_produto_fornecedor) {
  db::Query produto(frame_.connection(),
                    {.sql = {"select p.sequencial_produto",
                             "      ,p.codigo_produto",
                             "      ,p.descricao",
                             "      ,case when p.movimentacao_producao = 'A' and p.forma_movimentacao = 'C' then 1 else 0 "
                             "end movimentao_codigo_barra",
                             "      ,p.codigo_produto||' - '||p.descricao descricao_mensagem",
                             "  from norda_fis.empresa e",
                             "      ,norda_mat.fornecedor f",
                             "      ,norda_mat.material_fornecedor m",
                             "      ,norda_ven.produto p",
                             " where e.cgc = f.cgc",
                             "   and f.codigo_fornecedor = m.codigo_fornecedor",
                             "   and m.codigo_material_fornecedor = :codigo_material_fornecedor",
                             "   and m.codigo_material = p.codigo_material",
                             "   and e.codigo_empresa = :codigo_empresa"}});
  if (!common::reopen(produto, {},
                      {{"codigo_material_fornecedor", codigo_produto_fornecedor},
                       {"codigo_empresa", std::int64_t{codigo_empresa}}}))
    throw ValidationError("Atenção! Configuração \"De Para\" não localizada para o Produto: " + codigo_produto_fornecedor +
                          " Configure no cadastro de Produtos - Informações Básicas - Compra");
  // movimentao_codigo_barra is 1 only for movimentacao_producao 'A' together with
  // forma_movimentacao 'C'. A product that is found but moved any other way still ends the call.
  exigirMovimentacaoCodigoBarra(produto["movimentao_codigo_barra"].as_integer(),
                                produto["descricao_mensagem"].as_string());
  // sequencial is read as an integer but stored as a double, so 1234 becomes 1234.0, and
  // setarItemPedido binds it in that form.
  return {static_cast<double>(produto["sequencial_produto"].as_integer()), produto["codigo_produto"].as_string(),
          produto["descricao"].as_string()};
}

void Labels::validarEtiquetaRecebida(std::int32_t codigo_empresa, EtiquetaLida& etiqueta) {
  // The product lookup runs before the label check, so a missing mapping is reported even for a
  // label that is also unknown or already used.
  etiqueta.produto = buscarProdutoVaronte(codigo_empresa, etiqueta.codigo_produto);
  db::Query label(frame_.connection(), {.sql = label_sql(true)});
  check_label(label, etiqueta.serial_etiqueta, codigo_empresa);
  // The label's product code is compared as text with the mapped product's code. The message names
  // both, each with its description.
  const std::string codigo_da_etiqueta = label["codigo_produto"].as_string();
  if (codigo_da_etiqueta != etiqueta.produto.codigo)
    throw ValidationError("Etiqueta não pertence ao produto informado. Produto informado: " + etiqueta.produto.codigo +
                          " - " + etiqueta.produto.descricao + " Produto da Etiqueta: " + codigo_da_etiqueta + " - " +
                          label["descricao_produto"].as_string());
  etiqueta.id_lote_entrada = static_cast<double>(label["id_lote_entrada"].as_integer());
  etiqueta.codigo_almoxarifado = static_cast<std::int32_t>(label["codigo_almoxarifado"].as_integer());
  etiqueta.data_impressa = label["data_impressa"].as_date_time();
}

void Labels::setarEtiquetaConsumida(RegistroEntradaProducao& registro) {
  db::Query label(frame_.connection(), {.sql = label_sql(false)});
  // This form leaves out the product, so no product check is made here; the company comes from the
  // record's codigo_empresa_varonte.
  check_label(label, registro.serial_etiqueta, registro.codigo_empresa_varonte);
  registro.id_lote_entrada = static_cast<std::int32_t>(label["id_lote_entrada"].as_integer());
  // The carcass values are copied as db::Value without conversion, so they stay null where the
  // outer joins found no quarteio or slaughter record.
  registro.id_registro_abate = label["id_registro_abate"].value();
  registro.id_especie_gado = label["id_especie"].value();
  registro.id_qualidade_carcaca = label["id_qualidade"].value();
  registro.id_tipificacao_gado = label["id_tipificacao"].value();
  registro.banda = label["banda"].value();
  registro.tipo_peca = label["tipo_peca"].value();
}

void Labels::setarItemPedido(std::int32_t sequencial_pedido, EtiquetaLida& etiqueta) {
  db::Query item(frame_.connection(), {.sql = {"select i.sequencial_item_pedido",
                                               "  from norda_ven.item_pedido i",
                                               " where i.sequencial_produto = :sequencial_produto",
                                               "   and i.sequencial_pedido  = :sequencial_pedido"}});
  // The item is found by the product's sequencial and the order number, both bound as doubles.
  // etiqueta.produto must already be set, as validarEtiquetaRecebida does.
  if (!common::reopen(item, {},
                      {{"sequencial_produto", etiqueta.produto.sequencial},
                       {"sequencial_pedido", static_cast<double>(sequencial_pedido)}}))
    throw ValidationError("Item pedido não localizado. Pedido: " + std::to_string(sequencial_pedido) +
                          " Produto: " + etiqueta.codigo_produto + " - " + etiqueta.produto.descricao);
  // The item number is read as a float into id_item_pedido.
  etiqueta.id_item_pedido = item["sequencial_item_pedido"].as_float();
}

}  // namespace varonte::production
