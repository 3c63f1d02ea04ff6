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

TEST(ReadmeExamples, CustomerIsAcceptedOnTheDemoData) {
  SandboxDatabases demo("VARONTE_DEMO", {VARONTE_PROGRAM_DIR "/sandbox/demo_data.sql"});
  SandboxServer server(demo);
  auto message = [](const HttpResult& result) { return json::parse(result.body).find("message")->as_string(); };

  HttpResult customer = server.call(
      "PUT", "/api/rest/TComercialAPI/Cliente",
      R"({"cpf_cnpj":"11444777000242","tipo_pessoa":"J","razao_social":"MERCADO DO VALE LTDA",)"
      R"("fantasia":"MERCADO DO VALE","cep":"29055-131","endereco":"RUA ALEIXO NETTO","numero":"45",)"
      R"("codigo_empresa":1,"id_especie_cobranca":1,"codigo_agente_venda":1,"codigo_regiao_venda":1,)"
      R"("codigo_situacao_cliente":1,"id_categoria_pedido":1,"numero_tabela_preco":"10",)"
      R"("e_mail":"compras@mercadodovale.com.br"})",
      "sandbox", "sandbox");
  EXPECT_EQ(message(customer), "Registro Incluido") << customer.body;
}

}  // namespace
}  // namespace varonte::commercial::testing
