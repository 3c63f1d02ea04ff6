// Sales orders over real HTTP: orders with and without items, every validation step of a new
// order leaving neither header nor items behind, changes of open and invoiced orders (items
// matched by product, an item's unit kept when the change does not name it) and their refusals,
// cancellation through the ERP's order package, and reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comercial_test_server.h"

namespace varonte::commercial::testing {
namespace {

// PUT creates, POST with an identifier changes, DELETE with an identifier cancels, and GET with
// one reads.
const std::string kPath = "/api/rest/TComercialAPI/PedidoVenda";

// An order of customer 1 (agent 5, billing kind 1, price table "10", payment condition "30").
std::string order(const std::string& numero, const std::string& more = "") {
  // more is pasted before the closing brace, so it must begin with a comma, as in order("PV-1",
  // R"(,"itens":[])").
  return R"({"numero_pedido":")" + numero +
         R"(","codigo_empresa":1,"id_categoria_pedido":1,"codigo_cliente":1,"numero_tabela_preco":10,)"
         R"("codigo_condicao_pagamento":30,"codigo_agente_vendas":5,"id_especie_cobranca":1,)"
         R"("data_emissao":"2025-03-10 00:00:00","data_entrega":"2025-03-12 08:00:00")" + more + "}";
}
std::string item(const std::string& produto, const std::string& modo, const std::string& unidade,
                 const std::string& more = "") {
  // The product code is written unquoted, so it goes out as a JSON number; quantity 10 and unit
  // value 70 are fixed, and more must start with a comma.
  return R"({"codigo_produto":)" + produto + R"(,"modo_embarque":")" + modo + R"(","unidade_venda":")" + unidade +
         R"(","quantidade":10,"valor_unitario":70)" + more + "}";
}

// The body with members (a JSON object's text) replaced or added.
std::string changed(const std::string& text, const std::string& members) {
  json::Value body = json::parse(text);
  const json::Value added = json::parse(members);
  // A member already present is overwritten where it stands, so the key order is kept; a new one
  // is appended at the end. For example, changing data_entrega replaces the date and leaves the
  // other members in place.
  for (const auto& [key, value] : added.members()) {
    if (json::Value* existing = body.find(key)) *existing = value;
    else body.add(key, value);
  }
  return json::write(body);
}

class PedidoVendaTest : public ComercialApiTest {
 protected:
  // Uses EXPECT rather than ASSERT, so a refusal is reported and the id returned may be empty;
  // callers that depend on it assert on it themselves.
  std::string accepted(const std::string& body) {
    HttpResult result = call("PUT", kPath, body);
    EXPECT_EQ(message_of(result), "Registro Incluido") << result.body;
    return id_of(result);
  }
  static std::string header(const std::string& id, const std::string& columns) {
    // The identifier is pasted in unquoted, as a number, and any list of columns or "*" may be
    // asked for.
    return rows("select " + columns + " from norda_ven.pedido where sequencial_pedido = " + id);
  }
  static std::string items(const std::string& id) {
    // Ordered by item sequence so the rows come back in the order the items were sent, which the
    // expected texts rely on.
    return rows("select sequencial_produto p, tipo_unidade_medida u, modo_embarque m, quantidade q, "
                "valor_unitario_tabela t from norda_ven.item_pedido where sequencial_pedido = " + id +
                " order by sequencial_item_pedido");
  }
  static std::string counts() {
    // The two row totals joined by a space, so a single string comparison catches a stray header
    // or a stray item.
    return std::to_string(count("norda_ven.pedido")) + " " + std::to_string(count("norda_ven.item_pedido"));
  }
};

TEST_F(PedidoVendaTest, OrderWithItemsTakesTheStoredNumberAndItsDefaults) {
  const std::string id = accepted(order(
      "PV-1001", R"(,"observacao_expedicao":"ENTREGAR PELA MANHA","pedido_cliente":"OC-77","itens":[)" +
                     item("1001", "M", "KG") + "," + item("1002", "L", "CX") + "," + item("1001", "B", "KG") + "]"));
  // Stops the test here, because the header and item queries below would be built on an empty
  // identifier.
  ASSERT_FALSE(id.empty());
  // Numbers come back as doubles, hence the ".0" appended to the identifier.
  EXPECT_EQ(rows("select sequencial_pedido from norda_ven.pedido where numero_pedido = 'PV-1001'"),
            R"([{"sequencial_pedido":)" + id + ".0}]");
  // data_aprovacao is compared with TRUNC(SYSDATE) inside the query, so the check does not depend
  // on the day the test runs; observacao_expedicao is expected in the observacao column.
  EXPECT_EQ(header(id, "situacao, fechado, mercado, forma_pedido, usuario_criacao, usuario_digitacao, "
                       "sequencial_tabela_preco, sequencial_condicao_pagamento, sequencial_categoria_pedido, "
                       "codigo_representante, to_char(data_chegada, 'YYYY-MM-DD HH24:MI') chegada, observacao, "
                       "pedido_cliente, case when data_aprovacao = TRUNC(SYSDATE) then 'today' end aprovacao"),
            R"([{"situacao":"A","fechado":1.0,"mercado":"I","forma_pedido":"B","usuario_criacao":"COMERCIAL",)"
            R"("usuario_digitacao":"COMERCIAL","sequencial_tabela_preco":22.0,"sequencial_condicao_pagamento":41.0,)"
            R"("sequencial_categoria_pedido":1.0,"codigo_representante":5.0,"chegada":"2025-03-12 08:00",)"
            R"("observacao":"ENTREGAR PELA MANHA","pedido_cliente":"OC-77","aprovacao":"today"}])");
  // Product 1001 sent twice gives two item rows, so repeated products are not merged; the first
  // 1001 was sent with mode "M" and is expected back as "B", while "L" is kept.
  EXPECT_EQ(items(id), R"([{"p":31.0,"u":"P","m":"B","q":10.0,"t":70.0},{"p":32.0,"u":"U","m":"L","q":10.0,"t":70.0},)"
                       R"({"p":31.0,"u":"P","m":"B","q":10.0,"t":70.0}])");
}

TEST_F(PedidoVendaTest, OrderWithoutItemsIsClosed) {
  // Emission and delivery fall on the same day, which the date check allows.
  const std::string id = accepted(changed(order("PV-1002"), R"({"data_entrega":"2025-03-10 00:00:00"})"));  // equal dates
  EXPECT_EQ(header(id, "fechado"), R"([{"fechado":1.0}])");
  // Sending no "itens" member at all creates no item rows.
  EXPECT_EQ(count("norda_ven.item_pedido", "sequencial_pedido = " + id), 0);
}

// Every validation step in its order; a refused item value after the header was written. Each
// answers "ERRO" with an empty identifier and leaves neither header nor items.
TEST_F(PedidoVendaTest, RefusedOrdersLeaveNothingBehind) {
  // Drops one member from an otherwise valid order by erasing it from the member list.
  auto without = [](const std::string& key) {
    json::Value body = json::parse(order("PV-1003"));
    std::erase_if(body.members(), [&](const auto& m) { return m.first == key; });
    return json::write(body);
  };
  auto with = [](const std::string& members) { return changed(order("PV-1003"), members); };
  struct Case {
    std::string body, message;
  };
  // Each body breaks one field of an otherwise valid order; the cases whose first item is valid
  // and whose second is refused show that nothing already written for the order survives.
  const std::vector<Case> cases = {
      {without("numero_pedido"), "O campo NUMERO_PEDIDO não foi informado corretamente !"},
      {without("codigo_empresa"), "É Necessário Informar o campo CODIGO_EMPRESA !"},
      {order("PV-FATURADO"), "Chave duplicada - Já Existe um pedido com esse numero PV-FATURADO no Varonte !"},
      {without("id_categoria_pedido"), "É Necessário Informar o campo SEQUENCIAL_CATEGORIA_PEDIDO !"},
      {without("codigo_cliente"), "É Necessário Informar o campo CODIGO_CLIENTE !"},
      {with(R"({"codigo_cliente":999})"), "Código do Cliente 999 não cadastrada no Varonte !"},
      {with(R"({"id_categoria_pedido":99})"), "Categoria Pedido não cadastrada no Varonte !"},
      {without("numero_tabela_preco"), "É Necessário Informar o campo NUMERO_TABELA_PRECO !"},
      {without("codigo_condicao_pagamento"), "É Necessário Informar o campo CODIGO_CONDICAO_PAGAMENTO !"},
      {without("codigo_agente_vendas"), "É Necessário Informar o campo CODIGO_AGENTE_VENDAS !"},
      {with(R"({"codigo_agente_vendas":99})"), "Código do Agente de Venda 99 não cadastrada no Varonte !"},
      {without("id_especie_cobranca"), "É Necessário Informar o campo ID_ESPECIE_COBRANCA !"},
      {without("data_emissao"), "É Necessário Informar a DATA_EMISSAO !"},
      {with(R"({"numero_tabela_preco":99})"), "Tabela de preço não cadastrada no Varonte para esta Empresa !"},
      {with(R"({"codigo_condicao_pagamento":99})"), "Condição de Pagamento não Cadastrada no Varonte !"},
      {with(R"({"id_especie_cobranca":2})"), "Espécie Cobrança 2 não é autorizada para este Cliente !"},
      {without("data_entrega"), "É Necessário Informar a DATA_ENTREGA !"},
      {with(R"({"data_emissao":"2025-03-13 00:00:00"})"),
       "A Data de Emissão 13/03/2025 Não pode ser maior que a Data de Entrega 12/03/2025"},
      {with(R"({"data_entrega":"amanha"})"), "Valor [amanha] inválido para o campo [data_entrega]"},
      {with(R"({"itens":{"codigo_produto":1001}})"), "O campo ITENS deve ser uma lista de itens !"},
      {with(R"({"itens":[)" + item("1001", "B", "KG") + R"(,{"modo_embarque":"B","unidade_venda":"KG"}]})"),
       "É Necessário Informar a CODIGO_PRODUTO !"},
      {with(R"({"itens":[{"codigo_produto":1001,"unidade_venda":"KG"}]})"), "É Necessário Informar a MODO_EMBARQUE !"},
      {with(R"({"itens":[)" + item("1001", "X", "KG") + "]}"), "O Valor do Campo MODO_EMBARQUE [X] não é válido !"},
      {with(R"({"itens":[{"codigo_produto":1001,"modo_embarque":"B"}]})"), "É Necessário Informar a UNIDADE_VENDA !"},
      {with(R"({"itens":[)" + item("1001", "B", "KG") + "," + item("9999", "B", "KG") + "]}"),
       "Produto 9999 não Cadastrado no Varonte!"},
      {with(R"({"itens":[)" + item("1001", "B", "KG") + "," + item("1002", "B", "CX", R"(,"valor_unitario_tabela":"dez")") + "]}"),
       "Valor [dez] inválido para o campo [valor_unitario_tabela]"},
  };
  // One snapshot for all cases, so a row left behind by any case also fails every case after it.
  const std::string before = counts();
  for (const Case& c : cases) {
    HttpResult result = call("PUT", kPath, c.body);
    // A refused creation still answers 201; the refusal is read only from the message.
    EXPECT_EQ(result.status, 201);
    EXPECT_EQ(message_of(result), c.message) << c.body;
    EXPECT_EQ(failure_id_of(result), "") << c.body;
    EXPECT_EQ(counts(), before) << c.body;
  }
}

// Items are matched by product; an item without "unidade_venda" keeps its stored unit.
TEST_F(PedidoVendaTest, UpdateChangesHeaderAndItemsAndKeepsAnUnnamedUnit) {
  // Two items with different products, so the change below can match each one by product code.
  const std::string id = accepted(order("PV-1004", ",\"itens\":[" + item("1001", "B", "KG") + "," +
                                                      item("1002", "L", "CX") + "]"));
  // Item 1001 names only its quantity; item 1002 names a new mode, unit and value, and neither
  // names the items' order.
  HttpResult result = call("POST", kPath + "/" + id,
                           R"({"codigo_empresa":1,"codigo_cliente":1,"numero_pedido":"PV-1004","id_categoria_pedido":1,)"
                           R"("numero_tabela_preco":10,"codigo_condicao_pagamento":30,"observacao_expedicao":"PORTARIA 2",)"
                           R"("data_entrega":"2025-03-15 10:00:00","itens":[{"codigo_produto":1001,"quantidade":12},)"
                           R"({"codigo_produto":1002,"modo_embarque":"M","unidade_venda":"KG","valor_unitario":80}]})");
  EXPECT_EQ(result.body, R"({"status":"OK","message":"Registro Alterado","id_integracao ":")" + id + R"("})");
  EXPECT_EQ(header(id, "observacao, to_char(data_chegada, 'YYYY-MM-DD HH24:MI') chegada"),
            R"([{"observacao":"PORTARIA 2","chegada":"2025-03-15 10:00"}])");
  // 1001 keeps unit "P", mode "B" and value 70 with quantity 12; 1002 takes value 80 and keeps
  // quantity 10, and its mode "M" is stored as "B" as on creation.
  EXPECT_EQ(items(id), R"([{"p":31.0,"u":"P","m":"B","q":12.0,"t":70.0},{"p":32.0,"u":"P","m":"B","q":10.0,"t":80.0}])");
  EXPECT_EQ(message_of(call("POST", kPath + "/503", R"({"observacao_expedicao":"FATURADO, AJUSTE"})")),
            "Registro Alterado");  // an invoiced order may still change
}

TEST_F(PedidoVendaTest, UpdateRefusals) {
  const std::string id = accepted(order("PV-1005", ",\"itens\":[" + item("1001", "B", "KG") + "," +
                                                      item("1002", "L", "CX") + "]"));
  // An order cancelled up front, kept for the last check that a cancelled order refuses changes.
  const std::string cancelled = accepted(order("PV-1006"));
  EXPECT_EQ(message_of(call("DELETE", kPath + "/" + cancelled)), "Registro Cancelado");
  // Each body names only what it changes; the two table-99 cases show that the message depends on
  // whether codigo_empresa is in the body.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"codigo_condicao_pagamento":99})", "Condição de Pagamento não Cadastrada no Varonte !"},
      {R"({"codigo_empresa":2})", "Não é permitido alterar o Código Empresa, exclua este lançamento e faça um novo !"},
      {R"({"numero_pedido":"PV-9999"})", "Não é permitido alterar o NUMERO_PEDIDO, exclua este lançamento e faça um novo !"},
      {R"({"id_categoria_pedido":99})", "Categoria Pedido não cadastrada no Varonte !"},
      {R"({"id_categoria_pedido":2})",
       "Não é permitido alterar o Código da Categoria do Pedido, exclua este lançamento e faça um novo !"},
      {R"({"numero_tabela_preco":99})", "Não foi informado a Empresa para a Tabela de preço [99] !"},
      {R"({"codigo_empresa":1,"numero_tabela_preco":99})",
       "Tabela de preço [99] não está cadastrada no Varonte para esta Empresa [1]!"},
      {R"({"codigo_cliente":999})", "Código do Cliente 999 não cadastrada no Varonte !"},
      {R"({"codigo_cliente":4})", "Não é permitido alterar o Cliente do Pedido , exclua este lançamento e faça um novo !"},
      {R"({"codigo_agente_vendas":6})",
       "Não é permitido alterar o Código do Agente de Venda , exclua este lançamento e faça um novo !"},
      {R"({"id_especie_cobranca":2})", "Espécie Cobrança 2 não é autorizada para este Cliente !"},
      {R"({"data_emissao":"2025-03-20 00:00:00"})",
       "A Data de Emissão 20/03/2025 Não pode ser maior que a Data de Entrega 12/03/2025"},
      {R"({"itens":[{"codigo_produto":1001}]})",
       "Quantidade do item do pedido da alteração não confere com a quantidade original de itens !"},
      {R"({"itens":[{"codigo_produto":1001},{"quantidade":1}]})", "É Necessário Informar a CODIGO_PRODUTO !"},
      {R"({"itens":[{"codigo_produto":1001},{"codigo_produto":9999}]})", "Produto 9999 não Cadastrado no Varonte!"},
      {R"({"itens":[{"codigo_produto":1001},{"codigo_produto":1003}]})",
       "Não é permitido alterar o Código Produto, exclua este lançamento e faça um novo !"},
      {R"({"itens":[{"codigo_produto":1001},{"codigo_produto":1002,"modo_embarque":"X"}]})",
       "O Valor do Campo MODO_EMBARQUE [X] não é válido !"},
      {R"({"observacao_expedicao":"NOVA","itens":[{"codigo_produto":1001,"quantidade":99},{"codigo_produto":1002,"quantidade":"x"}]})",
       "Valor [x] inválido para o campo [quantidade]"},
  };
  // "*" compares every header column, so any column a refused change touched would show.
  const std::string before_header = header(id, "*"), before_items = items(id);
  for (const auto& [body, message] : cases) {
    // The last case pairs a valid header change and a valid first item with a refused second item,
    // and the checks below show that neither the header nor the first item kept its change.
    EXPECT_EQ(message_of(call("POST", kPath + "/" + id, body)), message) << body;
    EXPECT_EQ(header(id, "*"), before_header) << body;
    EXPECT_EQ(items(id), before_items) << body;
  }
  EXPECT_EQ(message_of(call("POST", kPath + "/999999", "{}")), "Registro não encontrado para o ID_INTEGRACAO = 999999");
  // Refused even with an empty body, so this check comes before any field is read.
  EXPECT_EQ(message_of(call("POST", kPath + "/" + cancelled, "{}")), "Não é Permitido alterar um pedido Cancelado !");
}

TEST_F(PedidoVendaTest, CancelThroughTheOrderPackage) {
  const std::string id = accepted(order("PV-1007", ",\"itens\":[" + item("1001", "B", "KG") + "]"));
  // The leading space before the identifier is URL-encoded and trimmed.
  HttpResult result = call("DELETE", kPath + "/%20" + id);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, R"({"status":"OK","message":"Registro Cancelado","id_integracao ":")" + id + R"("})");
  // Cancellation sets the state, a reason and today's date, again compared in SQL so the run date
  // does not matter.
  EXPECT_EQ(header(id, "situacao, sequencial_motivo_cancelamento m, "
                       "case when data_cancelamento = TRUNC(SYSDATE) then 'today' end d"),
            R"([{"situacao":"C","m":1.0,"d":"today"}])");
  EXPECT_EQ(message_of(call("DELETE", kPath + "/999999")), "Registro não encontrado para o ID_INTEGRACAO = 999999");
  // The ERP package's own error text, with its code, is passed back as the message, and the row
  // below stays invoiced.
  EXPECT_EQ(message_of(call("DELETE", kPath + "/503")), "ORA-20002: Pedido 503 já faturado não pode ser cancelado!");
  EXPECT_EQ(header("503", "situacao"), R"([{"situacao":"F"}])");
}

// 503 is the invoiced order of the test data, read by its ERP sequence rather than its outside
// number.
TEST_F(PedidoVendaTest, ReadByTheErpNumber) {
  json::Value answer = json::parse(call("GET", kPath + "/503").body);
  ASSERT_TRUE(answer.is_array());
  ASSERT_EQ(answer.items().size(), 1u);
  const auto& members = answer.items()[0].members();
  std::string first_keys;
  // Relies on members() keeping the answer's key order, so the first eight keys and the last one
  // are checked by position.
  for (std::size_t i = 0; i < 8; ++i) first_keys += members[i].first + " ";
  EXPECT_EQ(first_keys,
            "codigo_empresa numero_pedido codigo_cliente id_categoria_pedido numero_tabela_preco "
            "codigo_condicao_pagamento codigo_agente_vendas data_emissao ");
  EXPECT_EQ(members.back().first, "fechado");
  EXPECT_EQ(answer.items()[0].find("numero_pedido")->as_string(), "PV-FATURADO");
  // Dates are written as "YYYY-MM-DD HH:MM:SS", the same form the requests send.
  EXPECT_EQ(answer.items()[0].find("data_emissao")->as_string(), "2025-03-01 00:00:00");
  // An unknown identifier gives the JSON literal null.
  EXPECT_EQ(call("GET", kPath + "/999999").body, "null");
}

}  // namespace
}  // namespace varonte::commercial::testing
