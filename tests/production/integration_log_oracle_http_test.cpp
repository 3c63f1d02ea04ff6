// The production service through the Oracle driver and the stand-in client library: a request
// body far longer than a PL/SQL text may be (32,767 bytes) reaches the integration-log procedure
// whole, as a temporary CLOB, on the failure path and on the success path alike.
#include <gtest/gtest.h>

#include <string>

#include "producao_test_server.h"

namespace varonte::production::testing {
namespace {

const std::string kPath = "/api/rest/TProducaoAPI/PesagemAbate";

// A weighing whose request body is 100,000 characters longer than usual.
Body long_pesagem(int sequencia) { return pesagem(sequencia, "A").set("observacao", quoted(std::string(100000, 'o'))); }

// The body as the service writes it into the log.
std::string as_written(const Body& body) { return json::write(json::parse(body.text())); }

using IntegrationLogThroughOracle = ProducaoApiTest;

TEST_F(IntegrationLogThroughOracle, HundredThousandCharacterBodyIsLoggedWhole) {
  const double log = last_log_id();
  HttpResult refused = call("POST", kPath, long_pesagem(181).without("banda").text());
  EXPECT_EQ(refused.status, 500);
  EXPECT_EQ(refused.body, "Campo banda não informado");  // the caller's answer, not a database error
  HttpResult done = call("POST", kPath, long_pesagem(182).text());
  EXPECT_EQ(done.status, 200) << done.body;

  const json::Value entries = log_since(log);
  ASSERT_EQ(entries.items().size(), 2u);
  EXPECT_EQ(member(entries.items()[0], "situacao"), "Erro");
  EXPECT_EQ(member(entries.items()[0], "json_envio"), as_written(long_pesagem(181).without("banda")));
  EXPECT_EQ(member(entries.items()[1], "situacao"), "OK");
  EXPECT_EQ(member(entries.items()[1], "json_envio"), as_written(long_pesagem(182)));
}

}  // namespace
}  // namespace varonte::production::testing
