/*
 * Serves the sales-order resource. AcceptPedidoVenda inserts an order with its items,
 * UpdatePedidoVenda changes a stored order and its items, CancelPedidoVenda hands an order to
 * NORDA_VEN.PKG_PEDIDO.CANCELAR, and PedidoVenda returns one order as JSON. Insert and update
 * first validate the body against lookup queries, refusing it with a ValidationError, and then
 * write through fill_row and the frame's apply. The row events read the current rows of the
 * price-table, payment-condition, product and order queries, so each lookup must sit on the right
 * row before a row is appended or posted; item_gives_unit_ tells TItemPedidoBeforePost whether the
 * item named its unit.
 */
#include "commercial/sales_orders.h"

#include "commercial/sales_order_queries.h"
#include "common/converter.h"
#include "common/query_pattern.h"
#include "common/request_body.h"
#include "common/response_object.h"
#include "common/row_values.h"

namespace varonte::commercial {
namespace {

using common::copy_when_not_null;
using common::fill_row;
using common::find_member;
using common::has_member;
using common::integer_text;
using common::require_member;
using common::text_of;
using common::today;
using common::trimmed;
using common::ValidationError;
using common::value_of;

// Ending of the messages that refuse a change to a field that identifies the order.
const char* const kEditCode = ", exclua este lançamento e faça um novo !";

}  // namespace

// All four queries use the module's connection. The row events are bound to this object and fire
// on append and post of these members.
SalesOrders::SalesOrders(CommercialModule& module)
    : module_(module),
      TPedidos(module.connection(), pedidos_query()),
      TItemPedido(module.connection(), item_pedido_query()),
      TCondicaoPagamento(module.connection(), condicao_pagamento_query()),
      TProduto(module.connection(), produto_query()) {
  TPedidos.after_insert = [this](db::RowSet& row) { TPedidosAfterInsert(row); };
  TPedidos.before_post = [this](db::RowSet& row) { TPedidosBeforePost(row); };
  TItemPedido.after_insert = [this](db::RowSet& row) { TItemPedidoAfterInsert(row); };
  TItemPedido.before_post = [this](db::RowSet& row) { TItemPedidoBeforePost(row); };
}

// ---------------------------------------------------------------------------------------------
// Resources

json::Value SalesOrders::AcceptPedidoVenda(const json::Value* jObject) {
  return module_.frame().write_method(common::TransactionStart::InsideHandler, [&] { return accept(jObject); });
}

// The checks run in a fixed order and each throws on its first failure. They also leave
// TTabelaPreco and TCondicaoPagamento on the matching rows, which TPedidosAfterInsert and
// TPedidosBeforePost read. Every item is checked before the order is appended.
json::Value SalesOrders::accept(const json::Value* body) {
  const std::string numero_pedido =
      require_member(body, "numero_pedido", "O campo NUMERO_PEDIDO não foi informado corretamente !").text();
  const std::string empresa =
      require_member(body, "codigo_empresa", "É Necessário Informar o campo CODIGO_EMPRESA !").text();
  // A found row means the outside number is already taken; at this point the order is identified
  // by numero_pedido, not by its sequence.
  if (common::reopen(TPedidos, {" where pe.numero_pedido  = :numero_pedido  "}, {{"numero_pedido", numero_pedido}}))
    throw ValidationError("Chave duplicada - Já Existe um pedido com esse numero " + numero_pedido + " no Varonte !");
  const std::string categoria =
      require_member(body, "id_categoria_pedido", "É Necessário Informar o campo SEQUENCIAL_CATEGORIA_PEDIDO !").text();
  const std::string cliente =
      require_member(body, "codigo_cliente", "É Necessário Informar o campo CODIGO_CLIENTE !").text();
  if (!module_.F_VerificaCliente(0, cliente))
    throw ValidationError("Código do Cliente " + cliente + " não cadastrada no Varonte !");
  if (!common::reopen(module_.TCategoriaPedido, {}, {{"SEQUENCIAL_CATEGORIA_PEDIDO", module_.number(categoria)}}))
    throw ValidationError("Categoria Pedido não cadastrada no Varonte !");
  const std::string tabela =
      require_member(body, "numero_tabela_preco", "É Necessário Informar o campo NUMERO_TABELA_PRECO !").text();
  const std::string condicao =
      require_member(body, "codigo_condicao_pagamento", "É Necessário Informar o campo CODIGO_CONDICAO_PAGAMENTO !")
          .text();
  const std::string agente =
      require_member(body, "codigo_agente_vendas", "É Necessário Informar o campo CODIGO_AGENTE_VENDAS !").text();
  if (!module_.F_VerificaRepresentante(0, agente))
    throw ValidationError("Código do Agente de Venda " + agente + " não cadastrada no Varonte !");
  const std::string especie =
      require_member(body, "id_especie_cobranca", "É Necessário Informar o campo ID_ESPECIE_COBRANCA !").text();
  const json::Value& emissao = require_member(body, "data_emissao", "É Necessário Informar a DATA_EMISSAO !");
  // The price table is looked up by its number within the order's company, and the row it lands on
  // supplies SEQUENCIAL_TABELA_PRECO to the order.
  if (!common::reopen(module_.TTabelaPreco, {}, {{"NUMERO_TABELA", tabela}, {"CODIGO_EMPRESA", module_.number(empresa)}}))
    throw ValidationError("Tabela de preço não cadastrada no Varonte para esta Empresa !");
  if (!common::reopen(TCondicaoPagamento, {}, {{"CODIGO_CONDICAO_PAGAMENTO", condicao}}))
    throw ValidationError("Condição de Pagamento não Cadastrada no Varonte !");
  module_.P_VerificaEspecie_cobranca(cliente, especie);
  const json::Value& entrega = require_member(body, "data_entrega", "É Necessário Informar a DATA_ENTREGA !");
  // Both dates are parsed and compared before anything is written.
  P_ValidaDataEmissaoDataEntrega(order_date(emissao, "data_emissao"), order_date(entrega, "data_entrega"));
  // An order without "itens" is accepted and stored with no items.
  const std::vector<json::Value>* itens = items_of(body);
  if (itens)
    for (const json::Value& item : *itens) check_item(item);

  // append fires TPedidosAfterInsert, so the drawn sequence and the defaults are in the row before
  // fill_row copies the body's members.
  TPedidos.append();
  fill_row(TPedidos, body);
  module_.frame().apply(TPedidos);

  if (itens) {
    common::reopen(TPedidos, {});  // the stored order, with the number the database drew
    // Items are located by order and product; open_item fills both parameters for each item.
    TItemPedido.sql_add("where it.sequencial_pedido  = :sequencial_pedido");
    TItemPedido.sql_add("  and it.sequencial_produto = :sequencial_produto");
    for (const json::Value& item : *itens) {
      // open_product must come first, because open_item and TItemPedidoAfterInsert both read the
      // product row it leaves current.
      open_product(item);
      open_item(TPedidos["SEQUENCIAL_PEDIDO"].value());
      TItemPedido.append();
      // check_item required unidade_venda on every item, so each new item sets its unit type.
      item_gives_unit_ = true;
      fill_row(TItemPedido, &item);
      module_.frame().apply(TItemPedido);
    }
  }
  // FECHADO is set to 1 only after the order and all its items have been applied.
  common::reopen(TPedidos, {});
  TPedidos.edit();
  TPedidos["FECHADO"].set_integer(1);
  TPedidos.post();
  module_.frame().apply(TPedidos);
  return common::success_response("Registro Incluido", integer_text(TPedidos["SEQUENCIAL_PEDIDO"]));
}

json::Value SalesOrders::UpdatePedidoVenda(const std::string& AChave, const json::Value* jObject) {
  return module_.frame().write_method(common::TransactionStart::InsideHandler,
                                      [&] { return update(AChave, jObject); });
}

// Only members present in the body are checked. Identifying fields (company, outside number,
// category, client, agent) may be sent only with their stored values, and a cancelled order ("C")
// is refused.
json::Value SalesOrders::update(const std::string& AChave, const json::Value* body) {
  if (const json::Value* condicao = find_member(body, "codigo_condicao_pagamento")) {
    if (!common::reopen(TCondicaoPagamento, {}, {{"CODIGO_CONDICAO_PAGAMENTO", condicao->text()}}))
      throw ValidationError("Condição de Pagamento não Cadastrada no Varonte !");
  }
  // AChave is the order's SEQUENCIAL_PEDIDO, trimmed and converted to a number.
  if (!common::reopen(TPedidos, {" where pe.sequencial_pedido  = :sequencial_pedido  "},
                      {{"sequencial_pedido", module_.number(trimmed(AChave))}}))
    throw ValidationError("Registro não encontrado para o ID_INTEGRACAO = " + AChave);
  if (TPedidos["SITUACAO"].as_string() == "C") throw ValidationError("Não é Permitido alterar um pedido Cancelado !");
  double empresa = 0;
  if (const json::Value* codigo = find_member(body, "codigo_empresa")) {
    if (TPedidos["CODIGO_EMPRESA"].as_string() != codigo->text())
      throw ValidationError("Não é permitido alterar o Código Empresa, exclua este lançamento e faça um novo !");
    empresa = module_.number(codigo->text());
  }
  if (const json::Value* numero = find_member(body, "numero_pedido"); numero && numero->text() != TPedidos["NUMERO_PEDIDO"].as_string())
    throw ValidationError("Não é permitido alterar o NUMERO_PEDIDO, exclua este lançamento e faça um novo !");
  // Without numero_tabela_preco the table is "0", and a failed lookup for it is not an error;
  // without codigo_empresa the lookup uses company 0. For example, table "7" with no company fails
  // the lookup and is refused as lacking a company, while table "7" with company 3 and no such
  // table gets the message naming both.
  const json::Value* numero_tabela = find_member(body, "numero_tabela_preco");
  const std::string tabela = numero_tabela ? numero_tabela->text() : "0";
  if (const json::Value* categoria = find_member(body, "id_categoria_pedido")) {
    if (!common::reopen(module_.TCategoriaPedido, {},
                        {{"SEQUENCIAL_CATEGORIA_PEDIDO", module_.number(categoria->text())}}))
      throw ValidationError("Categoria Pedido não cadastrada no Varonte !");
    if (TPedidos["SEQUENCIAL_CATEGORIA_PEDIDO"].as_string() != categoria->text())
      throw ValidationError(std::string("Não é permitido alterar o Código da Categoria do Pedido") + kEditCode);
  }
  if (!common::reopen(module_.TTabelaPreco, {}, {{"NUMERO_TABELA", tabela}, {"CODIGO_EMPRESA", empresa}}) &&
      tabela != "0") {
    if (empresa > 0)
      throw ValidationError("Tabela de preço [" + tabela + "] não está cadastrada no Varonte para esta Empresa [" +
                            db::format_float(empresa, module_.format()) + "]!");
    throw ValidationError("Não foi informado a Empresa para a Tabela de preço [" + tabela + "] !");
  }
  if (const json::Value* cliente = find_member(body, "codigo_cliente")) {
    if (!module_.F_VerificaCliente(0, cliente->text()))
      throw ValidationError("Código do Cliente " + cliente->text() + " não cadastrada no Varonte !");
    if (TPedidos["CODIGO_CLIENTE"].as_string() != cliente->text())
      throw ValidationError(std::string("Não é permitido alterar o Cliente do Pedido ") + kEditCode);
  }
  if (const json::Value* agente = find_member(body, "codigo_agente_vendas");
      agente && agente->text() != TPedidos["CODIGO_REPRESENTANTE"].as_string())
    throw ValidationError(std::string("Não é permitido alterar o Código do Agente de Venda ") + kEditCode);
  // The payment species is checked against the stored client, which cannot change.
  if (const json::Value* especie = find_member(body, "id_especie_cobranca"))
    module_.P_VerificaEspecie_cobranca(TPedidos["CODIGO_CLIENTE"].as_string(), especie->text());
  // A date the body omits is taken from the stored order, and a null stored date becomes an empty
  // DateTime, so the pair can still be compared.
  P_ValidaDataEmissaoDataEntrega(order_date_or_stored(body, "data_emissao", "DATA_EMISSAO"),
                                 order_date_or_stored(body, "data_entrega", "DATA_ENTREGA"));

  fill_row(TPedidos, body);
  module_.frame().apply(TPedidos);
  const db::Value sequencial_pedido = TPedidos["SEQUENCIAL_PEDIDO"].value();

  if (const std::vector<json::Value>* itens = items_of(body)) {
    // Items are matched to stored rows, never added or removed, so their count must equal the
    // stored count: an order with 3 items updated with 2 is refused. This check comes after the
    // order row has been applied.
    if (static_cast<double>(itens->size()) != F_VerificaQtdeItemPedido(sequencial_pedido))
      throw ValidationError(
          "Quantidade do item do pedido da alteração não confere com a quantidade original de itens !");
    TItemPedido.sql_add("where it.sequencial_pedido  = :sequencial_pedido");
    TItemPedido.sql_add("  and it.sequencial_produto = :sequencial_produto");
    for (const json::Value& item : *itens) {
      if (!item.is_object()) throw ValidationError("Cada item de ITENS deve ser um objeto JSON !");
      const std::string codigo =
          require_member(&item, "codigo_produto", "É Necessário Informar a CODIGO_PRODUTO !").text();
      if (!open_product(item)) throw ValidationError("Produto " + codigo + " não Cadastrado no Varonte!");
      open_item(sequencial_pedido);
      // Items are located by order and product, never by an item key. This comparison refuses an
      // item whose product does not match the located row.
      if (text_of(TItemPedido, "SEQUENCIAL_PRODUTO") != TProduto["SEQUENCIAL_PRODUTO"].as_string())
        throw ValidationError(std::string("Não é permitido alterar o Código Produto") + kEditCode);
      if (const json::Value* modo = find_member(&item, "modo_embarque"); modo && !F_VerificaModoEmbarque(modo->text()))
        throw ValidationError("O Valor do Campo MODO_EMBARQUE [" + modo->text() + "] não é válido !");
      // Only an item that sends unidade_venda lets TItemPedidoBeforePost recompute its unit type.
      item_gives_unit_ = has_member(&item, "unidade_venda");
      fill_row(TItemPedido, &item);
      module_.frame().apply(TItemPedido);
    }
  }
  return common::success_response("Registro Alterado", integer_text(TPedidos["SEQUENCIAL_PEDIDO"]));
}

json::Value SalesOrders::CancelPedidoVenda(const std::string& AChave) {
  return module_.frame().write_method([&] {
    if (!common::reopen(TPedidos, {"  where pe.sequencial_pedido  = :sequencial_pedido  "},
                        {{"sequencial_pedido", module_.number(trimmed(AChave))}}))
      throw ValidationError("Registro não encontrado para o ID_INTEGRACAO = " + AChave);
    // A query built for this call runs an anonymous block; the cancel date is today and the motive
    // sequence is always 1.
    db::Query TCancelaPedidos(module_.connection());
    TCancelaPedidos.set_sql({" BEGIN ", "  NORDA_VEN.PKG_PEDIDO.CANCELAR(:sequencial_pedido, :data, :sequencial_motivo );",
                             " END;       "});
    TCancelaPedidos.param("sequencial_pedido").set(TPedidos["SEQUENCIAL_PEDIDO"].value());
    TCancelaPedidos.param("data").set_date_time(today());
    TCancelaPedidos.param("sequencial_motivo").set_float(1);
    TCancelaPedidos.execute();
    return common::success_response("Registro Cancelado", integer_text(TPedidos["SEQUENCIAL_PEDIDO"]));
  });
}

// The reopen's result is not checked, so an unknown key is answered from whatever rows it found
// rather than with an error.
json::Value SalesOrders::PedidoVenda(const std::string& AChave) {
  common::reopen(TPedidos, {"where sequencial_pedido = :sequencial_pedido"},
                 {{"sequencial_pedido", module_.number(trimmed(AChave))}});
  return common::AsJSONArray(TPedidos);
}

// ---------------------------------------------------------------------------------------------
// Steps

// The body's "itens": an array of objects, or none.
const std::vector<json::Value>* SalesOrders::items_of(const json::Value* body) {
  // The returned pointer points into the body and is valid only while the body lives.
  const json::Value* itens = find_member(body, "itens");
  if (!itens) return nullptr;
  if (!itens->is_array()) throw ValidationError("O campo ITENS deve ser uma lista de itens !");
  return &itens->items();
}

// Every item is checked before anything is written.
void SalesOrders::check_item(const json::Value& item) {
  // The shipping mode must be L, B or M, unidade_venda must be present though its value is not
  // checked here, and the product must exist. The lookup leaves TProduto on this item's product.
  if (!item.is_object()) throw ValidationError("Cada item de ITENS deve ser um objeto JSON !");
  const std::string codigo = require_member(&item, "codigo_produto", "É Necessário Informar a CODIGO_PRODUTO !").text();
  const std::string modo = require_member(&item, "modo_embarque", "É Necessário Informar a MODO_EMBARQUE !").text();
  if (!F_VerificaModoEmbarque(modo)) throw ValidationError("O Valor do Campo MODO_EMBARQUE [" + modo + "] não é válido !");
  require_member(&item, "unidade_venda", "É Necessário Informar a UNIDADE_VENDA !");
  if (!open_product(item)) throw ValidationError("Produto " + codigo + " não Cadastrado no Varonte!");
}

bool SalesOrders::open_product(const json::Value& item) {
  // Expects the item to hold codigo_produto, which check_item and update require before calling;
  // the code is trimmed before the lookup.
  return common::reopen(TProduto, {}, {{"CODIGO_PRODUTO", trimmed(item.find("codigo_produto")->text())}});
}

void SalesOrders::open_item(const db::Value& sequencial_pedido) {
  // Reads TProduto's current row, so open_product for the same item must come first.
  common::reopen(TItemPedido, {},
                 {{"sequencial_pedido", sequencial_pedido}, {"sequencial_produto", TProduto["SEQUENCIAL_PRODUTO"].value()}});
}

// An order date: "YYYY-MM-DD", optionally followed by a blank and a time.
db::DateTime SalesOrders::order_date(const json::Value& member, const char* key) const {
  // Uses '-' between date parts and ':' between time parts, with the module's decimal separator. A
  // text that does not parse raises a ValidationError naming the member.
  db::FormatSettings format{"yyyy-mm-dd", "hh:nn:ss", module_.format().decimal_separator, '-', ':'};
  const std::string text = member.text();
  if (auto date = db::try_parse_date_time(text, format)) return *date;
  throw ValidationError("Valor [" + text + "] inválido para o campo [" + key + "]");
}

db::DateTime SalesOrders::order_date_or_stored(const json::Value* body, const char* key, const char* field) {
  if (const json::Value* date = find_member(body, key)) return order_date(*date, key);
  return TPedidos[field].is_null() ? db::DateTime{} : TPedidos[field].as_date_time();
}

bool SalesOrders::F_VerificaModoEmbarque(const std::string& P_ModoEmbarque) const {
  // "M" passes here, but TItemPedidoBeforePost stores it as "B".
  return P_ModoEmbarque == "L" || P_ModoEmbarque == "B" || P_ModoEmbarque == "M";
}

double SalesOrders::F_VerificaQtdeItemPedido(const db::Value& P_sequencial_pedido) {
  // Counts the stored items of the order; count(1) is never null, so an order with no items gives
  // 0.
  db::Query query(module_.connection(), {.sql = {" select count(1) qtde", " from norda_ven.item_pedido it",
                                                 " where it.sequencial_pedido = :sequencial_pedido"}});
  common::reopen(query, {}, {{"sequencial_pedido", P_sequencial_pedido}});
  return query["qtde"].as_float();
}

void SalesOrders::P_ValidaDataEmissaoDataEntrega(const db::DateTime& P_DataEmissao,
                                                 const db::DateTime& P_DataEntrega) const {
  // Equal dates pass; only a delivery date strictly earlier than the issue date is refused.
  if (P_DataEntrega < P_DataEmissao)
    throw ValidationError("A Data de Emissão " + db::format_date(P_DataEmissao, module_.format()) +
                          " Não pode ser maior que a Data de Entrega " + db::format_date(P_DataEntrega, module_.format()));
}

// ---------------------------------------------------------------------------------------------
// Row events

void SalesOrders::TPedidosAfterInsert(db::RowSet& row) {
  // Fires on append. The key is drawn from NORDA_VEN.SQ_PEDIDO, and the table and condition
  // sequences come from the rows the lookups currently sit on. The order starts with SITUACAO "A",
  // MERCADO "I", FORMA_PEDIDO "B", and the module's upper-case user name as both typist and
  // creator.
  row["SEQUENCIAL_PEDIDO"].set_float(module_.frame().Sequence("NORDA_VEN.SQ_PEDIDO"));
  row["SEQUENCIAL_TABELA_PRECO"].set(value_of(module_.TTabelaPreco, "SEQUENCIAL_TABELA_PRECO"));
  row["DATA_APROVACAO"].set_date_time(today());
  row["USUARIO_DIGITACAO"].set_string(module_.upper_user_name());
  row["USUARIO_CRIACAO"].set_string(module_.upper_user_name());
  row["SEQUENCIAL_CONDICAO_PAGAMENTO"].set(value_of(TCondicaoPagamento, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
  row["MERCADO"].set_string("I");
  row["FORMA_PEDIDO"].set_string("B");
  row["SITUACAO"].set_string("A");
}

void SalesOrders::TPedidosBeforePost(db::RowSet& row) {
  // Carries the client-facing aliases of pedidos_query, and DATA_ENTREGA, over to the stored
  // columns written to the database.
  copy_when_not_null(row, "ID_CATEGORIA_PEDIDO", "SEQUENCIAL_CATEGORIA_PEDIDO");
  copy_when_not_null(row, "CODIGO_AGENTE_VENDAS", "CODIGO_REPRESENTANTE");
  copy_when_not_null(row, "DATA_ENTREGA", "DATA_CHEGADA");
  copy_when_not_null(row, "ID_REGIAO_VENDA", "SEQUENCIAL_REGIAO_VENDA");
  copy_when_not_null(row, "OBSERVACAO_EXPEDICAO", "OBSERVACAO");
  // The lookups' sequences are copied only when not null, so a lookup without a value leaves the
  // row's table or condition in place.
  const db::Value tabela = value_of(module_.TTabelaPreco, "SEQUENCIAL_TABELA_PRECO");
  if (!db::is_null(tabela)) row["SEQUENCIAL_TABELA_PRECO"].set(tabela);
  const db::Value condicao = value_of(TCondicaoPagamento, "SEQUENCIAL_CONDICAO_PAGAMENTO");
  if (!db::is_null(condicao)) row["SEQUENCIAL_CONDICAO_PAGAMENTO"].set(condicao);
}

void SalesOrders::TItemPedidoAfterInsert(db::RowSet& row) {
  // The order and product come from the current rows of TPedidos and TProduto. This is why
  // AcceptPedidoVenda reopens the order and looks up the product before each item is appended.
  row["SEQUENCIAL_ITEM_PEDIDO"].set_float(module_.frame().Sequence("norda_ven.sq_item_pedido"));
  row["SEQUENCIAL_PEDIDO"].set(value_of(TPedidos, "SEQUENCIAL_PEDIDO"));
  row["SEQUENCIAL_PRODUTO"].set(value_of(TProduto, "SEQUENCIAL_PRODUTO"));
}

// The sales unit decides weight ("P") or unit ("U") only when the item names it: a row read back
// shows its stored unit there, which must not turn a weight item into a unit item.
void SalesOrders::TItemPedidoBeforePost(db::RowSet& row) {
  // The table price always follows the unit price on post. "KG" gives "P", and any other unit,
  // including "kg", gives "U". A shipping mode of "M" is stored as "B".
  row["VALOR_UNITARIO_TABELA"].set(row["VALOR_UNITARIO"].value());
  if (item_gives_unit_) row["TIPO_UNIDADE_MEDIDA"].set_string(row["UNIDADE_VENDA"].as_string() == "KG" ? "P" : "U");
  if (row["MODO_EMBARQUE"].as_string() == "M") row["MODO_EMBARQUE"].set_string("B");
}

}  // namespace varonte::commercial
