// The README's commercial examples against a sandbox ERP holding the demo data, logged in as the
// demo user: the demo data has what they name.
#include <gtest/gtest.h>

#include <string>

#include "common/sandbox_server.h"
#include "json/value.h"

namespace varonte::commercial::testing {
namespace {

using common::testing::HttpResult;
using common::testing::SandboxDatabases;
using common::testing::SandboxServer;

TEST(ReadmeExamples, CustomerOrderAndStatusAreAcceptedOnTheDemoData) {
  // A fresh set of sandbox databases loaded from the demo data script, so the codes used below
  // exist before any call.
  SandboxDatabases demo("VARONTE_DEMO", {VARONTE_PROGRAM_DIR "/sandbox/demo_data.sql"});
  SandboxServer server(demo);
  // Takes the "message" member of the JSON answer; the pointer from find is dereferenced directly,
  // so an answer without that member is not handled here.
  auto message = [](const HttpResult& result) { return json::parse(result.body).find("message")->as_string(); };

  // The last two arguments are the demo user's login, repeated on each call.
  HttpResult customer = server.call(
      "PUT", "/api/rest/TComercialAPI/Cliente",
      R"({"cpf_cnpj":"11444777000242","tipo_pessoa":"J","razao_social":"MERCADO DO VALE LTDA",)"
      R"("fantasia":"MERCADO DO VALE","cep":"29055-131","endereco":"RUA ALEIXO NETTO","numero":"45",)"
      R"("codigo_empresa":1,"id_especie_cobranca":1,"codigo_agente_venda":1,"codigo_regiao_venda":1,)"
      R"("codigo_situacao_cliente":1,"id_categoria_pedido":1,"numero_tabela_preco":"10",)"
      R"("e_mail":"compras@mercadodovale.com.br"})",
      "sandbox", "sandbox");
  // The body is printed on failure, so the ERP's refusal text shows in the test log.
  EXPECT_EQ(message(customer), "Registro Incluido") << customer.body;

  // The order must come after the customer call and before the status call, which names the same
  // number WEB-1001.
  HttpResult order = server.call(
      "PUT", "/api/rest/TComercialAPI/PedidoVenda",
      R"({"numero_pedido":"WEB-1001","codigo_empresa":1,"codigo_cliente":1,"id_categoria_pedido":1,)"
      R"("numero_tabela_preco":10,"codigo_condicao_pagamento":30,"codigo_agente_vendas":1,)"
      R"("id_especie_cobranca":1,"data_emissao":"2025-03-10 00:00:00","data_entrega":"2025-03-12 00:00:00",)"
      R"("itens":[{"codigo_produto":1001,"modo_embarque":"B","unidade_venda":"KG","quantidade":20,"valor_unitario":70},)"
      R"({"codigo_produto":1002,"modo_embarque":"B","unidade_venda":"KG","quantidade":15,"valor_unitario":55}]})",
      "sandbox", "sandbox");
  // Both items carry codes 1001 and 1002 from the demo data; if either were missing the whole
  // order would be refused.
  EXPECT_EQ(message(order), "Registro Incluido") << order.body;

  HttpResult status = server.call(
      "POST", "/api/rest/TComercialAPI/StatusPedido",
      R"({"numero_pedido":"WEB-1001","situacao":"F","numero_nf":"4521","especie_nf":"NFE","serie_nf":"1",)"
      R"("data_faturamento":"2025-03-12 16:00:00"})",
      "sandbox", "sandbox");
  // The status call only finds WEB-1001 if the order above was accepted, so a failure here may
  // come from that earlier step.
  EXPECT_EQ(message(status), "Registro Atualizado") << status.body;
}

}  // namespace
}  // namespace varonte::commercial::testing
