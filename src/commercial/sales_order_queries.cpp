/*
 * Holds the query designs of the sales-order resources. Each function returns the select text line
 * by line, the fields the query exposes with their types, sizes and flags, and whether its changes
 * are cached. pedidos_query and item_pedido_query select several stored columns a second time
 * under a client-facing alias marked ReadOnly, and SalesOrders' row events fill the stored columns
 * before a row is posted. Only condicao_pagamento_query and produto_query carry their own where
 * clause; the others get their filter from the caller.
 */
#include "commercial/sales_order_queries.h"

#include "common/field_declarations.h"

namespace varonte::commercial {
namespace {

using common::date_time;
using common::decimal;
using common::text;
using db::Key;
using db::ReadOnly;
using db::Required;
using db::Update;
using db::Where;

}  // namespace

// SEQUENCIAL_PEDIDO locates the row but is never written: the database draws it on insert.
db::QueryDef pedidos_query() {
  // Aliases come first and their stored columns later. TPedidosBeforePost carries
  // ID_CATEGORIA_PEDIDO, CODIGO_AGENTE_VENDAS, ID_REGIAO_VENDA and OBSERVACAO_EXPEDICAO over to
  // SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA and OBSERVACAO.
  // NUMERO_TABELA_PRECO and CODIGO_CONDICAO_PAGAMENTO are not carried over; their stored sequences
  // come from the price-table and payment-condition lookups instead. FECHADO is written as 1 by
  // AcceptPedidoVenda only after all items are stored, and TPedidosAfterInsert sets
  // SEQUENCIAL_PEDIDO from NORDA_VEN.SQ_PEDIDO.
  return {.sql = {"select codigo_empresa,", "       numero_pedido,", "       codigo_cliente,",
                  "       sequencial_categoria_pedido id_categoria_pedido,",
                  "       sequencial_tabela_preco numero_tabela_preco,",
                  "       sequencial_condicao_pagamento codigo_condicao_pagamento,",
                  "       codigo_representante codigo_agente_vendas,", "       data_emissao,", "       data_entrega,",
                  "       data_embarque,", "       pedido_cliente,", "       id_especie_cobranca,",
                  "       sequencial_regiao_venda id_regiao_venda,", "       observacao observacao_expedicao,",
                  "       sequencial_pedido,", "       sequencial_romaneio,", "       sequencial_fatura,",
                  "       sequencial_categoria_pedido,", "       sequencial_tabela_preco,",
                  "       sequencial_condicao_pagamento,", "       codigo_representante,",
                  "       sequencial_regiao_venda,", "       observacao,", "       fechado,", "       comissao,",
                  "       data_chegada,", "       tipo_frete,", "       valor,", "       situacao,",
                  "       data_aprovacao,", "       data_cancelamento,", "       usuario_cancelamento,",
                  "       preferencia_faturamento,", "       data_faturamento,", "       mercado,",
                  "       observacao_nota,", "       valor_frete,", "       codigo_natureza_operacao,",
                  "       codigo_natureza_remessa,", "       usuario_digitacao,", "       usuario_criacao,",
                  "       forma_pedido,", "       ordem_carregamento", "  from norda_ven.pedido pe"},
          .fields = {decimal("CODIGO_EMPRESA"), text("NUMERO_PEDIDO", 15), decimal("CODIGO_CLIENTE"),
                     decimal("ID_CATEGORIA_PEDIDO", ReadOnly), decimal("NUMERO_TABELA_PRECO", ReadOnly),
                     decimal("CODIGO_CONDICAO_PAGAMENTO", ReadOnly), decimal("CODIGO_AGENTE_VENDAS", ReadOnly),
                     date_time("DATA_EMISSAO"), date_time("DATA_ENTREGA"), date_time("DATA_EMBARQUE"),
                     text("PEDIDO_CLIENTE", 25), decimal("ID_ESPECIE_COBRANCA"), decimal("ID_REGIAO_VENDA", ReadOnly),
                     text("OBSERVACAO_EXPEDICAO", 1024, ReadOnly), decimal("SEQUENCIAL_PEDIDO", Required | Key),
                     decimal("SEQUENCIAL_ROMANEIO"), decimal("SEQUENCIAL_FATURA"),
                     decimal("SEQUENCIAL_CATEGORIA_PEDIDO"), decimal("SEQUENCIAL_TABELA_PRECO"),
                     decimal("SEQUENCIAL_CONDICAO_PAGAMENTO"), decimal("CODIGO_REPRESENTANTE"),
                     decimal("SEQUENCIAL_REGIAO_VENDA"), text("OBSERVACAO", 1024), decimal("COMISSAO", Update, 5, 2),
                     date_time("DATA_CHEGADA"), text("TIPO_FRETE", 1), decimal("VALOR", Update, 13, 3),
                     text("SITUACAO", 1), date_time("DATA_APROVACAO"), date_time("DATA_CANCELAMENTO"),
                     text("USUARIO_CANCELAMENTO", 30), date_time("PREFERENCIA_FATURAMENTO"),
                     date_time("DATA_FATURAMENTO"), text("MERCADO", 1), text("OBSERVACAO_NOTA", 512),
                     decimal("VALOR_FRETE", Update, 14, 4), decimal("CODIGO_NATUREZA_OPERACAO"),
                     decimal("CODIGO_NATUREZA_REMESSA"), text("USUARIO_DIGITACAO", 30), text("USUARIO_CRIACAO", 30),
                     text("FORMA_PEDIDO", 1), decimal("ORDEM_CARREGAMENTO", Update, 12, 3),
                     decimal("FECHADO", Update, 1)},
          .cached_updates = true};
}

// Only the fields below exist on the query; its other result columns are ignored.
db::QueryDef item_pedido_query() {
  // nvl turns a null unit into two blanks before to_char, so UNIDADE_VENDA is never null on a row
  // read back, and TItemPedidoBeforePost compares a two-character text with "KG". CODIGO_PRODUTO
  // is the stored product sequence under the client's name and is ReadOnly; the written
  // SEQUENCIAL_PRODUTO comes from the product lookup in TItemPedidoAfterInsert.
  // VALOR_UNITARIO_TABELA, marked Update, is set from VALOR_UNITARIO on each post. SalesOrders
  // appends the where clause, filtering on order and product.
  return {.sql = {"select sequencial_produto codigo_produto,", "       quantidade,", "       valor_unitario,",
                  "       modo_embarque,", "       to_char(nvl(tipo_unidade_medida,'  ')) unidade_venda,",
                  "       sequencial_item_pedido,", "       sequencial_conta_corrente,", "       sequencial_produto,",
                  "       sequencial_pedido,", "       tipo_unidade_medida,", "       rotulo,", "       modelo,",
                  "       quantidade_rotulo,", "       data_validade,", "       embalagem,", "       qualidade,",
                  "       quantidade_remessa,", "       valor_unitario_us,", "       acrescimo_financeiro,",
                  "       sequencial_material,", "       desconto,", "       quantidade_faturar,",
                  "       usuario_corte,", "       data_corte,", "       sequencial_nota_saida,",
                  "       id_motivo_desconto,", "       valor_unitario_tabela,", "       codigo_erro,",
                  "       expedido,", "       item_pedido_composicao,", "       comissao,", "       preco_custo,",
                  "       quantidade_peso,", "       quantidade_expedido,", "       conta_corrente_cancelada,",
                  "       data_comissao,", "       quantidade_devolvida,", "       quantidade_retornada,",
                  "       tipo_devolucao,", "       codigo_motivo_devolucao,", "       peso_minimo_expedicao,",
                  "       id_cultura,", "       id_tabela_pcp,", "       id_contrato,", "       quantidade_original,",
                  "       permite_carregar_producao_dia,", "       origem_analitica,",
                  "       sequencial_produto_original,", "       frete_peso,", "       peso_bruto,",
                  "       sequencial_pedido_abatimento,", "       id_ordem_venda,", "       descricao_faturamento,",
                  "       sequencial_produto_faturamento,", "       acrescimo_desconto,",
                  "       tipo_acrescimo_desconto,", "       unidade_medida_faturamento,",
                  "       quantidade_faturamento,", "       valor_unitario_faturamento,",
                  "       valor_unitario_minimo,", "       desconto_contratual,", "       quantidade_peso_bruto,",
                  "       limite_credito_cliente,", "       id_destino_abate,", "       id_promocao,",
                  "       valor_desconto_promocao,", "       peso_medio_estoque,", "       quantidade_corte,",
                  "       quantidade_resgatada,", "       data_descarte,", "       usuario_descarte,",
                  "       justificativa_corte,", "       total_item,", "       peso_minimo_negociado,",
                  "       codigo_item_pedido_cliente,", "       codigo_produto_cliente,", "       observacao,",
                  "       data_encerramento_expedicao,", "       numero_lote_produto",
                  "  from norda_ven.item_pedido it"},
          .fields = {decimal("CODIGO_PRODUTO", ReadOnly), decimal("QUANTIDADE"), decimal("VALOR_UNITARIO"),
                     text("MODO_EMBARQUE", 1), text("UNIDADE_VENDA", 2, ReadOnly),
                     decimal("SEQUENCIAL_ITEM_PEDIDO", Required | Key), decimal("SEQUENCIAL_PEDIDO"),
                     decimal("SEQUENCIAL_PRODUTO"), decimal("QUANTIDADE_FATURAMENTO", ReadOnly),
                     decimal("VALOR_UNITARIO_TABELA", Update, 13, 3), decimal("QUANTIDADE_ORIGINAL", ReadOnly),
                     decimal("QUANTIDADE_PESO_BRUTO", ReadOnly), decimal("VALOR_UNITARIO_MINIMO", ReadOnly),
                     decimal("PESO_BRUTO", ReadOnly), decimal("PESO_MEDIO_ESTOQUE", ReadOnly),
                     text("TIPO_UNIDADE_MEDIDA", 1)},
          .cached_updates = true};
}

// SalesOrders reopens this query with the client's payment-condition code and reads only
// SEQUENCIAL_CONDICAO_PAGAMENTO from the row it lands on, which the order row then takes. It is a
// lookup and has no cached updates.
db::QueryDef condicao_pagamento_query() {
  return {.sql = {"SELECT * ", "  FROM NORDA_VEN.CONDICAO_PAGAMENTO cp ",
                  " WHERE CP.CODIGO_CONDICAO_PAGAMENTO = :CODIGO_CONDICAO_PAGAMENTO "},
          .fields = {decimal("SEQUENCIAL_CONDICAO_PAGAMENTO", ReadOnly), text("CODIGO_CONDICAO_PAGAMENTO", 10, ReadOnly)}};
}

// Declares no fields. SalesOrders reads SEQUENCIAL_PRODUTO from the row found for an item's
// codigo_produto. That row must be current when an item is located or appended, because open_item
// and TItemPedidoAfterInsert read it.
db::QueryDef produto_query() {
  return {.sql = {"SELECT PR.SEQUENCIAL_PRODUTO  , ", "            PR.PESO_LIQUIDO ,", "           PR.PESO_BRUTO ",
                  " FROM NORDA_VEN.PRODUTO PR ", " WHERE CODIGO_PRODUTO  = :CODIGO_PRODUTO "}};
}

// A changed row is written "where numero_pedido = " its stored outside number.
db::QueryDef status_pedido_query() {
  // situacao is aliased to its own name. Only NUMERO_PEDIDO, SITUACAO, OBSERVACAO and
  // DATA_FATURAMENTO are declared, and the caller supplies any filter on the rows.
  return {.sql = {"select numero_pedido", ",      situacao situacao", ",      data_faturamento", ",      observacao",
                  "  from norda_ven.pedido"},
          .fields = {text("NUMERO_PEDIDO", 15, Where), text("SITUACAO", 1), text("OBSERVACAO", 1024),
                     date_time("DATA_FATURAMENTO")},
          .cached_updates = true};
}

}  // namespace varonte::commercial
