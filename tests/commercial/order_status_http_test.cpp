// Order status over real HTTP: invoicing and cancelling reported by the outside number (padded
// numbers found), the status going both ways, the invoice text or the body's own observation,
// the invoicing date kept when not sent, every refusal leaving the order as it was, and reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comercial_test_server.h"

namespace varonte::commercial::testing {
namespace {

// Every call in this file goes to this one path; a POST changes the status and a GET with a
// trailing segment reads it.
const std::string kPath = "/api/rest/TComercialAPI/StatusPedido";

class StatusPedidoTest : public ComercialApiTest {
 protected:
  // An open order with the outside number, made directly in the database.
  static void open_order(const std::string& numero) {
    // The number is stored exactly as given, unpadded, so the padded numbers in the requests only
    // match if the service trims them; situacao 'A' is the open state the reads expect.
    sandbox().run("INSERT INTO norda_ven.pedido (codigo_empresa, numero_pedido, codigo_cliente, situacao, fechado) "
                  "VALUES (1, '" + numero + "', 1, 'A', 1);");
  }
  // The invoicing date is formatted to the minute, so the seconds sent in requests never show in
  // the comparison.
  static std::string status(const std::string& numero) {
    return rows("select situacao, observacao, to_char(data_faturamento, 'YYYY-MM-DD HH24:MI') faturamento "
                "from norda_ven.pedido where numero_pedido = '" + numero + "'");
  }
};

// Three calls on one order in sequence: invoice with a date, cancel, then invoice again without
// one, each checked against the stored row.
TEST_F(StatusPedidoTest, InvoicedAndCancelledBothWays) {
  open_order("ST-1");
  // The number is sent with a space on each side, yet the answer and the row use "ST-1", so the
  // lookup trims it.
  HttpResult result = call("POST", kPath, R"({"numero_pedido":" ST-1 ","situacao":"F","numero_nf":"123",)"
                                          R"("especie_nf":"NFE","serie_nf":"1","data_faturamento":"2025-03-11 14:30:00"})");
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, R"({"status":"OK","message":"Registro Atualizado","id_integracao ":"ST-1"})");
  // With no observacao sent, the observation is built from numero_nf, especie_nf and serie_nf.
  EXPECT_EQ(status("ST-1"),
            R"([{"situacao":"F","observacao":"NF DE INTEGRA\u00C7\u00C3O: 123, ESPECIE NFE, S\u00C9RIE: 1","faturamento":"2025-03-11 14:30"}])");

  // A cancellation that sends its own observacao stores that text instead of the invoice text, and
  // the earlier invoicing date stays because none is sent.
  EXPECT_EQ(message_of(call("POST", kPath, R"({"numero_pedido":"ST-1","situacao":"C","numero_nf":"123",)"
                                           R"("especie_nf":"NFE","serie_nf":"1","observacao":"NOTA DENEGADA"})")),
            "Registro Atualizado");
  EXPECT_EQ(status("ST-1"), R"([{"situacao":"C","observacao":"NOTA DENEGADA","faturamento":"2025-03-11 14:30"}])");

  // Here numero_nf and serie_nf are JSON numbers, and they appear in the observation just as the
  // strings did; still no date is sent, so 14:30 remains.
  EXPECT_EQ(message_of(call("POST", kPath, R"({"numero_pedido":"ST-1","situacao":"F","numero_nf":124,)"
                                           R"("especie_nf":"NFE","serie_nf":2})")),
            "Registro Atualizado");
  EXPECT_EQ(status("ST-1"),
            R"([{"situacao":"F","observacao":"NF DE INTEGRA\u00C7\u00C3O: 124, ESPECIE NFE, S\u00C9RIE: 2","faturamento":"2025-03-11 14:30"}])");
}

TEST_F(StatusPedidoTest, RefusalsChangeNothing) {
  open_order("ST-2");
  // Valid invoice fields appended to the cases that are meant to fail on another field.
  const std::string nf = R"(,"numero_nf":"1","especie_nf":"NFE","serie_nf":"1")";
  // Each body breaks one rule; the lowercase "f" case shows that situacao is compared
  // case-sensitively.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"situacao":"F")" + nf + "}", "O campo Número Pedido não foi informado corretamente."},
      {R"({"numero_pedido":"ST-404","situacao":"F")" + nf + "}", "Registro não encontrado para alteração (numero_pedido ST-404)"},
      {R"({"numero_pedido":"ST-2")" + nf + "}", "O campo SITUACAO não foi informado corretamente."},
      {R"({"numero_pedido":"ST-2","situacao":"f")" + nf + "}",
       "Para o campo SITUACAO, deverá ser preenchido com F - Faturado ou C - Cancelado!"},
      {R"({"numero_pedido":"ST-2","situacao":"X")" + nf + "}",
       "Para o campo SITUACAO, deverá ser preenchido com F - Faturado ou C - Cancelado!"},
      {R"({"numero_pedido":"ST-2","situacao":"F","especie_nf":"NFE","serie_nf":"1"})",
       "O campo numero_nf não foi informado corretamente."},
      {R"({"numero_pedido":"ST-2","situacao":"F","numero_nf":"1","serie_nf":"1"})",
       "O campo especie_nf não foi informado corretamente."},
      {R"({"numero_pedido":"ST-2","situacao":"F","numero_nf":"1","especie_nf":"NFE"})",
       "O campo serie_nf não foi informado corretamente."},
      {R"({"numero_pedido":"ST-2","situacao":"F","data_faturamento":"ontem")" + nf + "}",
       "Valor [ontem] inválido para o campo [data_faturamento]"},
  };
  // Taken once; every case is compared with it, so a change left behind by any case also fails all
  // the cases after it.
  const std::string before = status("ST-2");
  for (const auto& [body, message] : cases) {
    HttpResult result = call("POST", kPath, body);
    EXPECT_EQ(message_of(result), message) << body;
    // A refusal carries no identifier.
    EXPECT_EQ(failure_id_of(result), "") << body;
    EXPECT_EQ(status("ST-2"), before) << body;
  }
}

TEST_F(StatusPedidoTest, ReadByTheOutsideNumber) {
  open_order("ST-3");
  // The spaces around the number are URL-encoded and trimmed as in the POST; the never-invoiced
  // order reads back with a null date and an empty observation.
  EXPECT_EQ(call("GET", kPath + "/%20ST-3%20").body,
            R"([{"numero_pedido":"ST-3","situacao":"A","observacao":"","data_faturamento":null}])");
  // An unknown number gives the JSON literal null rather than an empty array.
  EXPECT_EQ(call("GET", kPath + "/ST-404").body, "null");
}

}  // namespace
}  // namespace varonte::commercial::testing
