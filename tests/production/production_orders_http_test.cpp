// Raw-material consumption, produced items, order shipping and conference weighing over real
// HTTP: each main path with its rows and log entry, their refusals, a consumption and its
// reversal restoring the label, consecutive entry numbers, a refused deletion rolling a reversal
// back, and the reversal of an invoiced order's shipment refused.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "producao_test_server.h"

namespace varonte::production::testing {
namespace {

// Base path of the operations; POSTs append the operation name, and DELETEs add the label or order
// number as one more segment.
const std::string kApi = "/api/rest/TProducaoAPI/";

std::string consumo(const std::string& etiqueta) {
  return R"({"id_linha_producao":2,"serial_etiqueta":")" + etiqueta +
         R"(","codigo_produto":"SV-2001","quantidade":1,"peso_liquido":65.5,"data_consumo":"2025-01-16 08:00:00"})";
}
// more is pasted just before the closing brace and must begin with a comma; the default adds
// quantidade 3, while passing "" leaves quantidade out.
std::string item_produzido(const std::string& etiqueta, const std::string& more = R"(,"quantidade":3)") {
  return R"({"id_linha_producao":2,"numero_op":"OP-77","serial_etiqueta":")" + etiqueta +
         R"(","codigo_produto":"SV-1001","pecas":1,"peso_bruto":19,"tara":0.6,"peso_liquido":18.4,)"
         R"("data_producao":"2025-01-16 10:30:00","data_validade":"2025-05-01 17:45")" + more + "}";
}

class OrdensTest : public ProducaoApiTest {
 protected:
  // Expects status 200 and answers id_integracao, or an empty string when the answer has none,
  // which the callers' ASSERT_FALSE turns into a stop.
  std::string id_of(const HttpResult& result) {
    EXPECT_EQ(result.status, 200) << result.body;
    const json::Value answer = json::parse(result.body);
    return answer.find("id_integracao") ? answer.find("id_integracao")->as_string() : "";
  }
};

TEST_F(OrdensTest, AConsumptionMarksTheLabelAndItsReversalRestoresIt) {
  const double log = last_log_id();
  const std::string id = id_of(call("POST", kApi + "ConsumoMP", consumo("000000000320")));
  ASSERT_FALSE(id.empty());
  // The written entry points at OP 1 and lot 320, keeps the user name as typed in the login, and
  // gets sequencial_produto 2 for SV-2001.
  EXPECT_EQ(rows("select id_ordem_producao, peso, usuario, sequencial_produto, forma_entrada, id_lote_entrada, "
                 "id_registro_abate, banda, nome_terminal from norda_pec.pesagem_desossa where id_pesagem_desossa = " + id),
            R"([{"id_ordem_producao":1.0,"peso":65.5,"usuario":"producao","sequencial_produto":2.0,"forma_entrada":"L",)"
            R"("id_lote_entrada":320.0,"id_registro_abate":1.0,"banda":2.0,"nome_terminal":"Importa\u00E7\u00E3o API"}])");
  // Consuming the label marks its lot row as cancelado 1; the reversal below sets it back to 0 and
  // clears data_cancelamento.
  EXPECT_EQ(rows("select cancelado from norda_pcp.lote_entrada where id_lote_entrada = 320"), R"([{"cancelado":1.0}])");
  const json::Value entries = log_since(log);
  ASSERT_EQ(entries.items().size(), 1u);
  // The supplier OP part is empty for this body, leaving two spaces before "Etiqueta".
  EXPECT_EQ(member(entries.items()[0], "identificador"), "OP Fornecedor:  Etiqueta: 000000000320");

  // The same label again is refused as already consumed; only the prefix is checked, since the
  // movement date text comes from the database.
  const std::string again = call("POST", kApi + "ConsumoMP", consumo("000000000320")).body;
  EXPECT_EQ(again.rfind("Etiqueta Consumida na OP: 1 Data Movimentação: ", 0), 0u) << again;

  HttpResult reversed = call("DELETE", kApi + "ConsumoMP/000000000320");
  // The reversal answers the same id_integracao that the inclusion returned.
  EXPECT_EQ(reversed.body, R"({"status":"OK","message":"Registro Estornado","id_integracao":")" + id + "\"}");
  EXPECT_EQ(count("norda_pec.pesagem_desossa", "id_pesagem_desossa = " + id), 0);
  EXPECT_EQ(rows("select cancelado, data_cancelamento from norda_pcp.lote_entrada where id_lote_entrada = 320"),
            R"([{"cancelado":0.0,"data_cancelamento":null}])");
}

// The new entry's numero equals the highest numero of OP 1, and since OP 1 already had entry 1 it
// is at least 2.
TEST_F(OrdensTest, EntriesOfAnOrderGetConsecutiveNumbers) {
  const std::string first = id_of(call("POST", kApi + "ConsumoMP", consumo("000000000321")));
  const double numero = json::parse(rows("select numero from norda_pec.pesagem_desossa where id_pesagem_desossa = " + first))
                            .items()[0].find("numero")->as_double();
  EXPECT_EQ(numero, json::parse(rows("select max(numero) n from norda_pec.pesagem_desossa where id_ordem_producao = 1"))
                        .items()[0].find("n")->as_double());
  EXPECT_GE(numero, 2);  // the order already had entry 1
  // The consumption is reversed at the end so label 321 is free again.
  ASSERT_EQ(call("DELETE", kApi + "ConsumoMP/000000000321").status, 200);
}

// A body with only the serial fails on id_linha_producao, a blank serial counts as missing, and a
// day-first date is refused while a date without a time passes on to the line look-up. An unknown
// line, a line without an active OP for the product, and a label without quartering are each
// refused.
TEST_F(OrdensTest, ConsumptionRefusals) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"serial_etiqueta":"1"})", "Campo id_linha_producao não informado. Informe valor numério tipo Inteiro"},
      {R"({"id_linha_producao":2,"serial_etiqueta":"   "})", "Campo serial_etiqueta é obrigatório"},
      {R"({"id_linha_producao":2,"serial_etiqueta":"1","codigo_produto":"SV-2001","quantidade":1,"peso_liquido":1,)"
       R"("data_consumo":"16-01-2025 08:00:00"})",
       "Campo data_consumo não informado ou inválido, informe no seguinte formato dd-MM-yyyy hh:mm:ss"},
      {R"({"id_linha_producao":9,"serial_etiqueta":"1","codigo_produto":"SV-2001","quantidade":1,"peso_liquido":1,)"
       R"("data_consumo":"2025-01-16"})",
       "Linha de Produção não localizada. Id informado: 9"},
      {R"({"id_linha_producao":1,"serial_etiqueta":"1","codigo_produto":"SV-2001","quantidade":1,"peso_liquido":1,)"
       R"("data_consumo":"2025-01-16"})",
       "Não existe nenhuma OP Ativa para a Matéria-Prima 2001-TRASEIRO BOVINO Código Fornecedor: SV-2001Linha de "
       "Produção: 1"},
      {consumo("000000000308"),
       "Etiqueta sem quarteio (registro de abate ou banda não informado) não pode ser consumida. Etiqueta: 000000000308"},
  };
  for (const auto& [body, message] : cases) {
    HttpResult result = call("POST", kApi + "ConsumoMP", body);
    EXPECT_EQ(result.status, 500) << body;
    // The reason phrase pinned here is the same for every case in the list.
    EXPECT_EQ(result.reason, "Server App Error (Inclui PesagemConferencia)");
    EXPECT_EQ(result.body, message) << body;
  }
  // %20 decodes to a single space, which counts as no label; an unknown label is refused as not
  // located.
  EXPECT_EQ(call("DELETE", kApi + "ConsumoMP/%20").body, "Erro ao Estornar Consumo MP, campo Etiqueta não informado.");
  EXPECT_EQ(call("DELETE", kApi + "ConsumoMP/NADA").body, "Consumo MP não localizado! Etiqueta: NADA");
}

TEST_F(OrdensTest, AProducedItemIsWrittenOnceAndReversed) {
  const std::string id = id_of(call("POST", kApi + "ItemProduzido", item_produzido("PI-0001", "")));
  ASSERT_FALSE(id.empty());
  // data_validade is sent with hours and minutes but stored at midnight; with quantidade left out
  // the row holds quantidade 1, and tara_caixa takes the sent tara 0.6.
  EXPECT_EQ(rows("select numero_caixa, sequencial_produto, peso, quantidade, to_char(data_validade, "
                 "'YYYY-MM-DD HH24:MI:SS') data_validade, tipo_embalagem, tara_caixa, id_tabela_pcp, id_item_tabela_pcp, "
                 "codigo_almoxarifado, usuario_criacao, id_linha_producao from norda_pcp.lote_entrada where "
                 "id_lote_entrada = " + id),
            R"([{"numero_caixa":"PI-0001","sequencial_produto":1.0,"peso":18.4,"quantidade":1.0,)"
            R"("data_validade":"2025-05-01 00:00:00","tipo_embalagem":2.0,"tara_caixa":0.6,"id_tabela_pcp":1.0,)"
            R"("id_item_tabela_pcp":1.0,"codigo_almoxarifado":2.0,"usuario_criacao":"producao","id_linha_producao":2.0}])");
  // A second post of the same label is refused, naming the OP it is already in.
  EXPECT_EQ(call("POST", kApi + "ItemProduzido", item_produzido("PI-0001")).body,
            "Etiqueta já inserida. OP: 1 Serial Etiqueta: PI-0001");
  EXPECT_EQ(call("DELETE", kApi + "ItemProduzido/PI-0001").body,
            R"({"status":"OK","message":"Registro Estornado","id_integracao":")" + id + "\"}");
  EXPECT_EQ(count("norda_pcp.lote_entrada", "numero_caixa = 'PI-0001'"), 0);
  // Once reversed, the label is no longer found.
  EXPECT_EQ(call("DELETE", kApi + "ItemProduzido/PI-0001").body, "Item Produzido não localizado! Etiqueta: PI-0001");
}

// The database refuses deleting this box, and its error text, with a trailing CRLF, is put into
// the body; the row remains, so nothing of the reversal is kept.
TEST_F(OrdensTest, AProducedItemWhoseDeletionIsRefusedStays) {
  ASSERT_FALSE(id_of(call("POST", kApi + "ItemProduzido", item_produzido("BLOQ-PI-1"))).empty());
  HttpResult result = call("DELETE", kApi + "ItemProduzido/BLOQ-PI-1");
  EXPECT_EQ(result.status, 500);
  EXPECT_EQ(result.body, "Erro ao Estornar Item Produzido: ORA-20013: Caixa bloqueada para estorno\r\n");
  EXPECT_EQ(count("norda_pcp.lote_entrada", "numero_caixa = 'BLOQ-PI-1'"), 1);
}

TEST_F(OrdensTest, AShipmentIsWrittenPerLabelAndReversedForTheWholeOrder) {
  const std::string body =
      R"({"codigo_empresa":1,"numero_pedido_origem":"PV-1","numero_pedido_varonte":5001,"etiquetas_lidas":[)"
      R"({"serial_etiqueta":"000000000201","codigo_produto":"SV-1001","quantidade":1,"peso_bruto":19.5,"peso_liquido":18.5}]})";
  HttpResult shipped = call("POST", kApi + "ExpedicaoPedido", body);
  EXPECT_EQ(shipped.body, R"({"status":"OK","message":"Registro Incluido","id_integracao":"1"})");
  // There is one lot row per label under order item 1: tara is peso_bruto minus peso_liquido, 19.5
  // - 18.5 = 1.0, and id_lote holds the serial.
  EXPECT_EQ(rows("select sequencial_item_pedido, id_lote, peso, tara, codigo_almoxarifado, nome_terminal from "
                 "norda_ven.item_pedido_lote where numero_caixa = '000000000201'"),
            R"([{"sequencial_item_pedido":1.0,"id_lote":"000000000201","peso":18.5,"tara":1.0,"codigo_almoxarifado":2.0,)"
            R"("nome_terminal":"Importa\u00E7\u00E3o API"}])");
  // Shipping a label marks its order item as expedido.
  EXPECT_EQ(rows("select expedido from norda_ven.item_pedido where sequencial_item_pedido = 1"), R"([{"expedido":1.0}])");

  // The reversal works by order number and undoes every label of the order, answering the order
  // number as id_integracao; items 1 and 2 lose their lot rows and item 1 is no longer expedido.
  EXPECT_EQ(call("DELETE", kApi + "ExpedicaoPedido/5001").body,
            R"({"status":"OK","message":"Registro Estornado","id_integracao":"5001"})");
  EXPECT_EQ(count("norda_ven.item_pedido_lote", "sequencial_item_pedido in (1, 2)"), 0);
  EXPECT_EQ(rows("select expedido from norda_ven.item_pedido where sequencial_item_pedido = 1"), R"([{"expedido":0.0}])");
}

// The refused cases are: no etiquetas_lidas array, a closed order and an unknown order even with
// an empty array, a label without peso_liquido, a label of another product, and an etiquetas_lidas
// that is not an array.
TEST_F(OrdensTest, ShipmentRefusals) {
  auto shipment = [](const std::string& pedido, const std::string& etiquetas) {
    return R"({"codigo_empresa":1,"numero_pedido_origem":"PV-1","numero_pedido_varonte":)" + pedido +
           R"(,"etiquetas_lidas":)" + etiquetas + "}";
  };
  const std::pair<std::string, std::string> cases[] = {
      {R"({"codigo_empresa":1,"numero_pedido_origem":"x","numero_pedido_varonte":5001})", "Array etiquetas_lidas não informado."},
      {shipment("5002", "[]"), "Expedição do Pedido 5002 está encerrada"},
      {shipment("9999", "[]"), "Pedido 9999 não localizado!"},
      {shipment("5001", R"([{"serial_etiqueta":"000000000301","codigo_produto":"SV-1001","quantidade":1,"peso_bruto":1}])"),
       "Campo peso_liquido não informado.Informe valor numério com formato 999.999"},
      {shipment("5001", R"([{"serial_etiqueta":"000000000301","codigo_produto":"SV-1002","quantidade":1,"peso_bruto":1,)"
                        R"("peso_liquido":1}])"),
       "Etiqueta não pertence ao produto informado. Produto informado: 1002 - ALCATRA BOVINA RESFRIADA Produto da "
       "Etiqueta: 1001 - PICANHA BOVINA RESFRIADA"},
      {shipment("5001", R"("x")"), "Array etiquetas_lidas inválido: informe um array de objetos"},
  };
  for (const auto& [body, message] : cases) {
    HttpResult result = call("POST", kApi + "ExpedicaoPedido", body);
    EXPECT_EQ(result.status, 500) << body;
    EXPECT_EQ(result.body, message) << body;
  }
  // Order 5002 is invoiced, so its reversal is refused and its lot row 301 stays; an order with no
  // shipment is refused as not located.
  EXPECT_EQ(call("DELETE", kApi + "ExpedicaoPedido/5002").body, "Estorno não permitido. O Pedido 5002 está Faturado");
  EXPECT_EQ(count("norda_ven.item_pedido_lote", "id_item_pedido_lote = 301"), 1);
  EXPECT_EQ(call("DELETE", kApi + "ExpedicaoPedido/7777").body, "Expedição não localizada! Pedido: 7777");
}

// Posting the same body twice writes two rows, and the DELETE by label removes them together.
TEST_F(OrdensTest, ConferenceWeighingsOfALabelAreWrittenAndReversedTogether) {
  const std::string body =
      R"({"id_linha_producao":1,"data_abate":"2025-03-01","sequencia_abate":5,"banda":"A",)"
      R"("serial_etiqueta":"ETQ-TR-000002","peso_liquido":64.1,"data_pesagem":"2025-01-16 07:00:00"})";
  const double log = last_log_id();
  EXPECT_EQ(call("POST", kApi + "PesagemConferencia", body).body,
            R"({"status":"OK","message":"Registro Incluido","id_integracao":"1"})");
  // The log identifier is the slaughter date as day/month/year followed by the sequence padded to
  // four digits, 5 becoming 0005.
  EXPECT_EQ(member(log_since(log).items().at(0), "identificador"), "01/03/2025 - 0005");
  ASSERT_EQ(call("POST", kApi + "PesagemConferencia", body).status, 200);
  EXPECT_EQ(rows("select id_registro_abate, banda, peso_conferencia, nome_terminal, situacao from "
                 "norda_pec.carcaca_pesagem_conferencia where etiqueta_rastreabilidade = 'ETQ-TR-000002'"),
            R"([{"id_registro_abate":1.0,"banda":2.0,"peso_conferencia":64.1,"nome_terminal":"API Integra\u00E7\u00E3o","situacao":"L"},)"
            R"({"id_registro_abate":1.0,"banda":2.0,"peso_conferencia":64.1,"nome_terminal":"API Integra\u00E7\u00E3o","situacao":"L"}])");
  // This is taken before the reversal, since the rows are gone afterwards; rows() writes numbers
  // as doubles, hence the ".0" added below.
  const std::string last = rows("select max(id_carcaca_pesagem_conferencia) n from norda_pec.carcaca_pesagem_conferencia");
  HttpResult reversed = call("DELETE", kApi + "PesagemConferencia/ETQ-TR-000002");
  EXPECT_EQ(reversed.status, 200) << reversed.body;
  // The answer names the last weighing deleted.
  EXPECT_EQ(last, R"([{"n":)" + json::parse(reversed.body).find("id_integracao")->as_string() + ".0}]");
  EXPECT_EQ(count("norda_pec.carcaca_pesagem_conferencia", "etiqueta_rastreabilidade = 'ETQ-TR-000002'"), 0);
  EXPECT_EQ(call("DELETE", kApi + "PesagemConferencia/ETQ-TR-000002").body,
            "Pesagem Conferência não localizada. Etiqueta: ETQ-TR-000002");
  // An unknown serial fails the slaughter-record look-up.
  EXPECT_EQ(call("POST", kApi + "PesagemConferencia", R"({"id_linha_producao":1,"data_abate":"2025-03-01",)"
                                                      R"("sequencia_abate":5,"banda":"A","serial_etiqueta":"NADA",)"
                                                      R"("peso_liquido":1,"data_pesagem":"2025-01-16"})").body,
            "Registro de Abate não localizado para o Serial Etiqueta: NADA");
}

}  // namespace
}  // namespace varonte::production::testing
