// The README's two examples (a stock movement and a supplier) against a sandbox ERP holding the
// demo data, logged in as the demo user: the demo data has what they name.
#include <gtest/gtest.h>

#include <string>

#include "common/sandbox_server.h"
#include "json/value.h"

namespace varonte::inventory::testing {
namespace {

using common::testing::HttpResult;
using common::testing::SandboxDatabases;
using common::testing::SandboxServer;

TEST(ReadmeExamples, MovementAndSupplierAreAcceptedOnTheDemoData) {
  // This sandbox is built from the demo data script instead of the inventory fixture, so it holds
  // what the README examples refer to.
  SandboxDatabases demo("VARONTE_DEMO", {VARONTE_PROGRAM_DIR "/sandbox/demo_data.sql"});
  SandboxServer server(demo);
  // Takes the message member of the JSON answer, the text that tells whether the service included
  // the record.
  auto message = [](const HttpResult& result) { return json::parse(result.body).find("message")->as_string(); };

  // Logs in as the demo user sandbox/sandbox and uses code 1 for store and material, which the
  // demo data holds.
  HttpResult movement = server.call("PUT", "/api/rest/TEstoqueAPI/MovimentoEstoque",
                                    R"({"documento":"NF-9001","operacao":"E","especie":"NF","codigo_almoxarifado":1,)"
                                    R"("codigo_material":1,"quantidade":250,"valor_unitario":2,"valor_total":500,)"
                                    R"("data_movimento":"2025-02-03 08:00:00"})",
                                    "sandbox", "sandbox");
  // Streaming the body shows the whole answer when the message differs.
  EXPECT_EQ(message(movement), "Registro Incluido") << movement.body;

  // The second example also uses the demo user, and bank code 1 from the demo data.
  HttpResult supplier = server.call("PUT", "/api/rest/TEstoqueAPI/Fornecedor",
                                    R"({"cpf_cnpj":"11444777000161","propriedade_rural":"0",)"
                                    R"("razao_social":"EMBALAGENS DO VALE LTDA","fantasia":"EMBALAGENS DO VALE",)"
                                    R"("tipo_pessoa":"J","codigo_banco":1,"numero_conta":"12345",)"
                                    R"("e_mail":"vendas@embalagensdovale.com.br"})",
                                    "sandbox", "sandbox");
  EXPECT_EQ(message(supplier), "Registro Incluido") << supplier.body;
}

}  // namespace
}  // namespace varonte::inventory::testing
