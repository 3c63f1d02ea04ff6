// A national-settings block that fails after connecting: the production call goes on, a call
// whose work commits is answered as done, and the error reaches the server's log and the call's
// log entry.
#include <gtest/gtest.h>

#include <string>

#include "common/sandbox_databases.h"
#include "common/sandbox_server.h"
#include "json/value.h"
#include "sandbox/erp/arguments.h"
#include "sandbox/packages.h"

namespace varonte::production::testing {
namespace {

using common::testing::HttpResult;
using common::testing::SandboxDatabases;
using common::testing::SandboxServer;

const sandbox::Packages& packages_with_failing_nls() {
  // Built once, on first use, by a lambda called on the spot. It starts from the ERP packages and
  // replaces NORDA.SET_NLS_PARAMETERS with one that raises ORA-20999, so every connection fails
  // just after it connects.
  static const sandbox::Packages packages = [] {
    sandbox::Packages p = sandbox::erp_packages();
    p.add_procedure("NORDA.SET_NLS_PARAMETERS", [](sandbox::Session&, std::vector<db::Value>&) {
      sandbox::erp::refuse(20999, "Parametros nacionais indisponiveis");
    });
    return p;
  }();
  return packages;
}

SandboxDatabases& sandbox_without_nls() {
  // A function-local static gives one sandbox per process, built on first call. It keeps a pointer
  // to the packages, which are static too.
  static SandboxDatabases databases(
      "PRODUCAO_SEM_NLS", {VARONTE_PROGRAM_DIR "/sandbox/demo_data.sql", VARONTE_FIXTURES_DIR "/production/producao.sql"},
      &packages_with_failing_nls());
  return databases;
}

// A full weighing that the service accepts and commits, with label serials of its own.
const char* const kPesagem =
    R"({"cnpj_industria":"60491735000197","id_linha_producao":1,"data_abate":"2025-02-03","SIF":"1",)"
    R"("cnpj_produtor":"38572619000143","lote_abate":1,"sequencia_abate":50,"banda":"A","codigo_especie":"101",)"
    R"("codigo_raca":"1","codigo_destino":"1","codigo_tipificacao":"1","codigo_qualidade":"1","codigo_idade":"2",)"
    R"("reclassificar":0,"peso_liquido_carcaca":120,"data_producao":"2025-02-03 10:00:00",)"
    R"("serial_etiqueta_TR":"NLS-TR","serial_etiqueta_DT":"NLS-DT","serial_etiqueta_PA":"NLS-PA",)"
    R"("peso_liquido_tr":60,"peso_liquido_dt":45,"peso_liquido_pa":15,)"
    R"("codigo_produto_tr":"TR01","codigo_produto_dt":"DT01","codigo_produto_pa":"PA01"})";

TEST(ConnectionEventTest, ACommittedCallIsAnsweredAsDoneAndTheConnectErrorIsLogged) {
  SandboxServer server(sandbox_without_nls());
  ::testing::internal::CaptureStderr();
  HttpResult result = server.call("POST", "/api/rest/TProducaoAPI/PesagemAbate", kPesagem, "producao", "producao");
  const std::string server_log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result.status, 200) << result.body;
  // The integration id is made by the service, so it is read back to build the exact expected
  // body.
  const std::string id = json::parse(result.body).find("id_integracao")->as_string();
  EXPECT_EQ(result.body, R"({"status":"OK","message":"Registro Incluido","id_integracao":")" + id + "\"}");
  EXPECT_NE(server_log.find("Server App Error (After Connect): ORA-20999: Parametros nacionais indisponiveis"),
            std::string::npos)
      << server_log;
  EXPECT_EQ(sandbox_without_nls().rows("select mensagem_retorno from norda_mat.integracao_log where chave = '" + id +
                                       "' and situacao = 'OK'"),
            R"([{"mensagem_retorno":"Registro Inclu\u00EDdo\r\nServer App Error (After Connect): ORA-20999: )"
            R"(Parametros nacionais indisponiveis"}])");

  // A failing call answers its own error.
  HttpResult failed = server.call("POST", "/api/rest/TProducaoAPI/PesagemAbate", "{}", "producao", "producao");
  // An empty object fails at the first required field, and the caller gets that message as plain
  // text, with status 500.
  EXPECT_EQ(failed.status, 500);
  EXPECT_EQ(failed.body, "Campo cnpj_industria não informado");
}

}  // namespace
}  // namespace varonte::production::testing
