// Cattle receptions over real HTTP: a reception with every kind of row written and deleted, each
// refusal with nothing stored, the delete's own answers, two receptions of one body each with
// its own order and weighing, and the module's own connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "livestock_test_server.h"

namespace varonte::livestock::testing {
namespace {

// The supplier list most bodies send. Species and breed translations are looked up for this
// supplier, as the other_supplier refusal shows.
const std::string kCnpj = R"("cnpj":[{"cnpj":"60491735000197"}])";

// A reception of the sender's id `id` under the ERP order `order`, slaughtering at `abate`,
// naming the sender's weighing `weighing`.
std::string reception(int id, int order, const std::string& abate, int weighing) {
  // Builds one reception row from raw-string pieces. id is kept as id_recebimento_gado_integra,
  // order picks the ERP purchase order, and weighing links the row to the weighing whose
  // id_pesagem_gado matches.
  return R"({"id_recebimento_gado":)" + std::to_string(id) + R"(,"data_emissao":"2025-03-01 08:00:00",)"
         R"("conferente":"PAULO","id_ordem_compra_integracao":)" + std::to_string(order) +
         R"(,"data_abate":")" + abate + R"(","id_pesagem_gado":)" + std::to_string(weighing) +
         R"(,"meio_transporte":"RO","placa_caminhao":"QAB1C23","cabecas_negociada":10})";
}
// std::to_string of a double gives six decimals, so 5400 is sent as 5400.000000, which is still a
// valid JSON number and is stored as 5400.
std::string weighing(int id, double net) {
  return R"({"id_pesagem_gado":)" + std::to_string(id) + R"(,"peso_bruto":19800,"peso_liquido":)" +
         std::to_string(net) + R"(,"tara":14400,"placa_caminhao":"QAB1C23","data":"2025-03-01 07:10:00",)"
         R"("motorista":"ANTONIO","quantidade_bovino":10})";
}
// species and breed are the sender's codes, which the service translates. In the first test,
// species 101 with breed 1 become species 1 with breed 11, and 102 with 2 become 2 with 12.
std::string item(int id, int reception, int species, int breed, int quantity) {
  return R"({"id_item_recebimento_gado":)" + std::to_string(id) + R"(,"id_recebimento_gado":)" +
         std::to_string(reception) + R"(,"id_especie_gado":)" + std::to_string(species) + R"(,"id_raca":)" +
         std::to_string(breed) + R"(,"quantidade":)" + std::to_string(quantity) + "}";
}
// A pen row under item `item`. The number becomes numero_curral, and the quantities and situation
// are fixed.
std::string pen(int id, int item, int number) {
  return R"({"id_lote_abate_curral":)" + std::to_string(id) + R"(,"id_item_recebimento_gado":)" +
         std::to_string(item) + R"(,"numero_curral":)" + std::to_string(number) +
         R"(,"quantidade":5,"situacao":"A","quantidade_morto":0})";
}
// Every invoice and invoice item carries the value 52000.5, which the delete check later uses to
// find them.
std::string invoice(int id) {
  return R"({"id_nota_fiscal_produtor":)" + std::to_string(id) +
         R"(,"numero_nota_fiscal_produtor":4455,"serie":"1","data_emissao":"2025-03-01 00:00:00","valor_total":52000.5})";
}
std::string invoice_item(int id, int invoice, int species) {
  return R"({"id_item_nota_fiscal_produtor":)" + std::to_string(id) + R"(,"id_nota_fiscal_produtor":)" +
         std::to_string(invoice) + R"(,"id_especie_gado":)" + std::to_string(species) +
         R"(,"quantidade":10,"valor":52000.5})";
}

class RecebimentoTest : public LivestockApiTest {};

TEST_F(RecebimentoTest, ReceptionWithEveryKindOfRowIsWrittenAndDeleted) {
  // The third item, the third pen and the second invoice item name parents (5999, 6999, 9999) that
  // the body does not contain, so the checks below show they are not written.
  const std::string body =
      R"({"recebimento":[)" + reception(5001, 1, "2025-03-11 00:00:00", 7001) + R"(],)" +
      R"("recebimento_pesagens":[)" + weighing(7001, 5400) + R"(],)" +
      R"("recebimento_item":[)" + item(6001, 5001, 101, 1, 6) + "," + item(6002, 5001, 102, 2, 4) + "," +
      item(6003, 5999, 101, 1, 1) + R"(],)" +
      R"("recebimento_curral":[)" + pen(8001, 6001, 5) + "," + pen(8002, 6002, 6) + "," + pen(8003, 6999, 7) + R"(],)" +
      R"("recebimento_npr":[)" + invoice(9001) + R"(],)" +
      R"("recebimento_npr_item":[)" + invoice_item(9101, 9001, 102) + "," + invoice_item(9102, 9999, 101) + R"(],)" +
      kCnpj + "}";
  HttpResult accepted = call("PUT", "Recebimento", body);
  // A successful write answers 201 with exactly this result and status pair.
  EXPECT_EQ(accepted.status, 201);
  EXPECT_EQ(accepted.body, R"({"result":"1","status":"Recebimento de Animais processado com sucesso!"})");

  // The order's farm and owner, the sender's id kept, the ERP weighing linked.
  EXPECT_EQ(rows("select r.id_recebimento_gado_integra, r.id_propriedade_rural, r.id_entidade_proprietario, "
                 "r.conferente, p.peso_liquido, p.id_ordem_compra_gado, p.id_propriedade_rural pesagem_fazenda "
                 "from norda_pec.recebimento_gado r, norda_pec.pesagem_gado p "
                 "where r.id_ordem_compra_gado = 1 and p.id_pesagem_gado = r.id_pesagem_gado"),
            R"([{"id_recebimento_gado_integra":5001.0,"id_propriedade_rural":101.0,"id_entidade_proprietario":201.0,)"
            R"("conferente":"PAULO","peso_liquido":5400.0,"id_ordem_compra_gado":1.0,"pesagem_fazenda":101.0}])");
  // Items with the ERP's species and breeds; pens under their items, without a lot yet. The item
  // and pen of parents the body does not have are ignored.
  EXPECT_EQ(rows("select i.id_especie_gado, i.id_raca, i.quantidade, c.id_lote_curral_integra, c.numero_curral, "
                 "nvl(to_char(c.id_lote_abate), '-') lote from norda_pec.recebimento_gado r, "
                 "norda_pec.item_recebimento_gado i, norda_pec.lote_abate_curral c "
                 "where r.id_ordem_compra_gado = 1 and i.id_recebimento_gado = r.id_recebimento_gado "
                 "and c.id_item_recebimento_gado = i.id_item_recebimento_gado order by c.numero_curral"),
            R"([{"id_especie_gado":1.0,"id_raca":11.0,"quantidade":6.0,"id_lote_curral_integra":8001.0,"numero_curral":5.0,"lote":"-"},)"
            R"({"id_especie_gado":2.0,"id_raca":12.0,"quantidade":4.0,"id_lote_curral_integra":8002.0,"numero_curral":6.0,"lote":"-"}])");
  // Only the two items with a real parent are stored under order 1.
  EXPECT_EQ(count("norda_pec.item_recebimento_gado i, norda_pec.recebimento_gado r",
                  "r.id_ordem_compra_gado = 1 and i.id_recebimento_gado = r.id_recebimento_gado"), 2);
  // The producer's invoice with the order's data and its item.
  EXPECT_EQ(rows("select n.numero_nota_fiscal_produtor, n.id_entidade, n.id_propriedade_rural, n.valor_total, "
                 "i.id_especie_gado, i.valor from norda_pec.recebimento_gado r, norda_pec.nota_fiscal_produtor n, "
                 "norda_pec.item_nota_fiscal_produtor i where r.id_ordem_compra_gado = 1 "
                 "and n.id_recebimento_gado = r.id_recebimento_gado "
                 "and i.id_nota_fiscal_produtor = n.id_nota_fiscal_produtor"),
            R"([{"numero_nota_fiscal_produtor":4455.0,"id_entidade":201.0,"id_propriedade_rural":101.0,)"
            R"("valor_total":52000.5,"id_especie_gado":2.0,"valor":52000.5}])");

  // Deletion goes by POST with the ERP order id sent as a string. It answers 200 and removes the
  // reception together with its weighing, invoice, pens and invoice items.
  HttpResult deleted = call("POST", "Recebimento", R"({"id_ordem_compra_gado":"1"})");
  EXPECT_EQ(deleted.status, 200);
  EXPECT_EQ(answer_of(deleted), ok("Recebimento de Animais excluido com sucesso!"));
  EXPECT_EQ(count("norda_pec.recebimento_gado", "id_ordem_compra_gado = 1"), 0);
  EXPECT_EQ(count("norda_pec.pesagem_gado", "id_ordem_compra_gado = 1"), 0);
  EXPECT_EQ(count("norda_pec.nota_fiscal_produtor", "id_ordem_compra_gado = 1"), 0);
  // Pens are found by the sender's ids kept in id_lote_curral_integra.
  EXPECT_EQ(count("norda_pec.lote_abate_curral", "id_lote_curral_integra in (8001, 8002)"), 0);
  // Invoice items are found by the value the builders give them.
  EXPECT_EQ(count("norda_pec.item_nota_fiscal_produtor", "valor = 52000.5"), 0);
}

// One refused body. name labels the instantiated test, and status is the exact failure message
// expected.
struct Refusal {
  const char* name;
  std::string body;
  std::string status;
};

class RecebimentoRefusals : public LivestockApiTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RecebimentoRefusals, AnswerTheirMessageAndStoreNothing) {
  // The counts of every written table are taken before the call and compared after it, so nothing
  // written before the failure may survive.
  const std::string before = livestock_counts();
  HttpResult result = call("PUT", "Recebimento", GetParam().body);
  // A refusal still answers 201. The failure shows only in result "0".
  EXPECT_EQ(result.status, 201);
  EXPECT_EQ(answer_of(result), failed(GetParam().status));
  EXPECT_EQ(livestock_counts(), before);
}

// A reception that passes on its own (order 2, matching slaughter date), which the refusals pair
// with one faulty part.
const std::string kGood = reception(5101, 2, "2025-03-12 00:00:00", 7101);
const std::string kGoodWeighing = R"("recebimento_pesagens":[)" + weighing(7101, 5000) + "]";

// In slaughter_an_hour_later the message shows both dates to the day only, so they read alike
// although the hours differ. The empty supplier list leaves an empty CNPJ, hence two spaces.
// Refusals raised while reading the body carry the "Falha ao processar" prefix before the
// underlying message. The final lambda names each instance after its name field.
INSTANTIATE_TEST_SUITE_P(
    Livestock, RecebimentoRefusals,
    ::testing::Values(
        Refusal{"missing_order", R"({"recebimento":[)" + reception(5102, 950, "2025-03-12 00:00:00", 0) + "]}",
                "Ordem de Compra de Gado 950 não encontrada!"},
        Refusal{"slaughter_an_hour_later",
                R"({"recebimento":[)" + reception(5103, 2, "2025-03-12 01:00:00", 0) + "]}",
                "Ordem de Compra de Gado 2 com Data de Abate Divergente! Origem: 12/03/2025 Destino: 12/03/2025"},
        Refusal{"second_reception_of_a_missing_order",
                R"({"recebimento":[)" + kGood + "," + reception(5104, 951, "2025-03-12 00:00:00", 0) + "]}",
                "Ordem de Compra de Gado 951 não encontrada!"},
        Refusal{"species_without_translation",
                R"({"recebimento":[)" + kGood + "]," + kGoodWeighing + R"(,"recebimento_item":[)" +
                    item(6101, 5101, 103, 1, 1) + "]," + kCnpj + "}",
                "Espécie Origem 103 do Recebimento não encontrada!"},
        Refusal{"breed_without_translation",
                R"({"recebimento":[)" + kGood + "]," + kGoodWeighing + R"(,"recebimento_item":[)" +
                    item(6101, 5101, 101, 1, 1) + "," + item(6102, 5101, 101, 9, 1) + "]," + kCnpj + "}",
                "Raça Origem 9 do Recebimento não encontrada!"},
        Refusal{"supplier_list_empty", R"({"recebimento":[)" + kGood + R"(],"cnpj":[]})",
                "Fornecedor CNPJ  não encontrado no De Para!"},
        Refusal{"other_supplier_translations_do_not_count",
                R"({"recebimento":[)" + kGood + R"(],"recebimento_item":[)" + item(6101, 5101, 101, 1, 1) +
                    R"(],"cnpj":[{"cnpj":"11444777000161"}]})",
                "Espécie Origem 101 do Recebimento não encontrada!"},
        Refusal{"invoice_item_species_without_translation",
                R"({"recebimento":[)" + kGood + R"(],"recebimento_npr":[)" + invoice(9101) +
                    R"(],"recebimento_npr_item":[)" + invoice_item(9201, 9101, 105) + "]," + kCnpj + "}",
                "Espécie Origem 105 do Item da NPR não encontrada!"},
        Refusal{"items_without_supplier",
                R"({"recebimento":[)" + kGood + R"(],"recebimento_item":[)" + item(6101, 5101, 101, 1, 1) + "]}",
                "Falha ao processar Recebimento de Animais CNPJ do fornecedor não informado: o corpo não traz o "
                "array \"cnpj\""},
        Refusal{"text_in_a_numeric_field",
                R"({"recebimento":[{"id_recebimento_gado":5105,"km_negociado":"perto"}]})",
                "Falha ao processar Recebimento de Animais Valor [perto] inválido para o campo [km_negociado]"},
        Refusal{"reception_without_its_id", R"({"recebimento":[{"conferente":"PAULO"}]})",
                "Falha ao processar Recebimento de Animais Field 'ID_RECEBIMENTO_GADO' must have a value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecebimentoTest, BodyWithoutReceptionsWritesNothing) {
  // Weighings sent without any reception write nothing, yet the answer is success.
  const std::string before = livestock_counts();
  EXPECT_EQ(answer_of(call("PUT", "Recebimento", R"({"recebimento_pesagens":[)" + weighing(7201, 1) + "]}")),
            ok("Recebimento de Animais processado com sucesso!"));
  EXPECT_EQ(livestock_counts(), before);
}

// Each reception is checked against and written with its own purchase order, and linked to its
// own weighing; the producer's invoices stay with the first reception.
TEST_F(RecebimentoTest, TwoReceptionsEachWithTheirOwnOrderAndWeighing) {
  // Invoice 9301 is sent once and ends up under the first reception, so notas is 1 for 5301 and 0
  // for 5302.
  const std::string body = R"({"recebimento":[)" + reception(5301, 3, "2025-03-13 00:00:00", 7301) + "," +
                           reception(5302, 4, "2025-03-14 00:00:00", 7302) + R"(],"recebimento_pesagens":[)" +
                           weighing(7301, 3000) + "," + weighing(7302, 4000) + R"(],"recebimento_npr":[)" +
                           invoice(9301) + "]}";
  EXPECT_EQ(answer_of(call("PUT", "Recebimento", body)), ok("Recebimento de Animais processado com sucesso!"));
  EXPECT_EQ(rows("select r.id_recebimento_gado_integra, r.id_ordem_compra_gado, r.id_propriedade_rural, "
                 "p.peso_liquido, p.id_ordem_compra_gado pesagem_ordem, "
                 "(select count(*) from norda_pec.nota_fiscal_produtor n "
                 " where n.id_recebimento_gado = r.id_recebimento_gado) notas "
                 "from norda_pec.recebimento_gado r, norda_pec.pesagem_gado p "
                 "where r.id_ordem_compra_gado in (3, 4) and p.id_pesagem_gado = r.id_pesagem_gado "
                 "order by r.id_recebimento_gado_integra"),
            R"([{"id_recebimento_gado_integra":5301.0,"id_ordem_compra_gado":3.0,"id_propriedade_rural":103.0,)"
            R"("peso_liquido":3000.0,"pesagem_ordem":3.0,"notas":1.0},)"
            R"({"id_recebimento_gado_integra":5302.0,"id_ordem_compra_gado":4.0,"id_propriedade_rural":104.0,)"
            R"("peso_liquido":4000.0,"pesagem_ordem":4.0,"notas":0.0}])");
  // One weighing per order, so each weighing was written exactly once.
  EXPECT_EQ(count("norda_pec.pesagem_gado", "id_ordem_compra_gado in (3, 4)"), 2);
}

TEST_F(RecebimentoTest, DeleteAnswersForMissingAndNonNumericIds) {
  // An empty id is caught before any conversion and answered with its own "Problemas ao excluir"
  // message.
  EXPECT_EQ(answer_of(call("POST", "Recebimento", R"({"id_ordem_compra_gado":""})")),
            failed("Problemas ao excluir Recebimento de Animais - ID da Ordem de Compra não informado"));
  // A non-numeric id fails in conversion, and the converter's message follows the "Falha ao
  // excluir" prefix. In the NUL case below, the explicit length 81 keeps the embedded NUL and the
  // rest of the message.
  EXPECT_EQ(answer_of(call("POST", "Recebimento", R"({"id_ordem_compra_gado":"abc"})")),
            failed("Falha ao excluir Recebimento de Animais 'abc' is not a valid floating point value"));
  // A NUL in the input is kept in the message, with everything after it.
  EXPECT_EQ(answer_of(call("POST", "Recebimento", R"({"id_ordem_compra_gado":"a\u0000b"})")),
            failed(std::string("Falha ao excluir Recebimento de Animais 'a\0b' is not a valid floating point value", 81)));
  // An order without receptions: nothing to delete.
  EXPECT_EQ(answer_of(call("POST", "Recebimento", R"({"id_ordem_compra_gado":8})")),
            ok("Recebimento de Animais excluido com sucesso!"));
  // A body without the id key is not a refusal but a server error. It is answered 500, with the
  // missing field's name in the body.
  HttpResult without_key = call("POST", "Recebimento", R"({"id":1})");
  EXPECT_EQ(without_key.status, 500);
  EXPECT_NE(without_key.body.find("ID_ORDEM_COMPRA_GADO"), std::string::npos) << without_key.body;
}

// After connecting the service enables the role only (no national settings block), and it sends
// the lookups' texts as they are.
TEST_F(RecebimentoTest, SendsTheRoleAndTheLookupTexts) {
  // The result is discarded. The test relies on the next statements() call listing only what this
  // request sent.
  sandbox().statements();
  // The call's answer is not checked; only the statements it sent matter.
  call("PUT", "Recebimento", R"({"recebimento":[)" + reception(5401, 952, "2025-03-12 00:00:00", 0) + "]}");
  std::vector<std::string> sent = sandbox().statements();
  ASSERT_FALSE(sent.empty());
  // The role is the first statement after connecting, and its password appears masked.
  EXPECT_EQ(sent.front(), "SET ROLE NORDA_USER IDENTIFIED BY ********");
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                          [](const std::string& s) { return s.find("SET_NLS_PARAMETERS") != std::string::npos; }),
            0);
  // The order lookup must be sent with this exact text, including its newlines and parameter name.
  EXPECT_NE(std::find(sent.begin(), sent.end(),
                      "SELECT *\n  FROM NORDA_PEC.ORDEM_COMPRA_GADO OC\n"
                      " WHERE OC.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_INTEGRACAO"),
            sent.end());
}

TEST_F(RecebimentoTest, ReadAnswersItsText) {
  // GET answers a fixed JSON string with status 200.
  HttpResult read = call("GET", "Recebimento");
  EXPECT_EQ(read.status, 200);
  EXPECT_EQ(read.body, "\"Ola\"");
}

// Without its own account the service answers that its connection is not configured; a refused
// login does not show the password. (That it writes as its own account: the lot closing test.)
TEST_F(RecebimentoTest, ModuleConnectionComesFromItsOwnSettings) {
  // A server without a [Livestock] section answers 500 and names the missing section.
  SandboxServer unconfigured(sandbox());
  HttpResult refused = unconfigured.call("PUT", "/api/rest/TVaronteApi/Recebimento", "{}", "chamador", "chamador");
  EXPECT_EQ(refused.status, 500);
  EXPECT_NE(refused.body.find("[Livestock]"), std::string::npos) << refused.body;

  // A wrong password reaches the database, and the answer carries the database's login error code.
  SandboxServer wrong_password(sandbox(), livestock_section("outra-senha-9"));
  HttpResult denied = wrong_password.call("PUT", "/api/rest/TVaronteApi/Recebimento", "{}", "chamador", "chamador");
  EXPECT_EQ(denied.status, 500);
  EXPECT_NE(denied.body.find("ORA-01017"), std::string::npos) << denied.body;
  // The refused password itself must not appear anywhere in the answer.
  EXPECT_EQ(denied.body.find("outra-senha-9"), std::string::npos);
}

}  // namespace
}  // namespace varonte::livestock::testing
