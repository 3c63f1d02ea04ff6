// Slaughter weighing imports over real HTTP: weighings of two lots, each written to its own lot
// with the translated codes and the class of its weight, the lots closed by the service's own
// account; a lot imported once; each refusal rolling back the weighings already written; the
// removal of a lot's weighings, refused once the lot is released for invoicing.
#include <gtest/gtest.h>

#include <string>

#include "livestock_test_server.h"

namespace varonte::livestock::testing {
namespace {

// Supplier list that body() adds to every import; the supplier_list_empty case below shows that an
// empty list is refused before any weighing is written.
const std::string kCnpj = R"("cnpj":[{"cnpj":"60491735000197"}])";

// A weighing of the sender's lot `lot` with the two half weights and the sender's codes.
std::string carcass(int id, int lot, double weight1, double weight2, int species = 101, int quality = 1,
                    int cattle_type = 1, int carcass_type = 1) {
  // std::to_string prints six decimals, so trailing zeros and then a bare dot are cut: 129.999
  // gives "129.999000", then "129.999"; 120 gives "120.000000", then "120.", then "120".
  // find_last_not_of never misses, because the text always holds a dot.
  auto number = [](double d) {
    std::string text = std::to_string(d);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  };
  // The two carcass numbers are derived from the id as 2*id-1 and 2*id (id 2 gives 3 and 4). They
  // differ across weighings, and weighings_of orders by the first one, so rows come back in id
  // order.
  return R"({"id_carcaca_pesagem":)" + std::to_string(id) + R"(,"id_lote_abate":)" + std::to_string(lot) +
         R"(,"carcaca1":)" + std::to_string(2 * id - 1) + R"(,"carcaca2":)" + std::to_string(2 * id) +
         R"(,"peso1":)" + number(weight1) + R"(,"peso2":)" + number(weight2) + R"(,"id_especie_gado":)" +
         std::to_string(species) + R"(,"id_qualidade_carcaca":)" + std::to_string(quality) +
         R"(,"id_tipificacao_gado":)" + std::to_string(cattle_type) + R"(,"id_tipificacao_carcaca":)" +
         std::to_string(carcass_type) + R"(,"origem":"I","modificado":0,"tara":1.5,"nome_terminal":"BALANCA-2"})";
}
// With no lots, the lote_abate member is left out entirely, so no lot is closed. body(x) gives
// {"carcaca_pesagem":[x],"cnpj":[...]}.
std::string body(const std::string& carcasses, const std::string& lots = "") {
  return R"({"carcaca_pesagem":[)" + carcasses + "]," + kCnpj + (lots.empty() ? "" : R"(,"lote_abate":[)" + lots + "]") +
         "}";
}

class PesagemAbateTest : public LivestockApiTest {
 protected:
  // Takes the ERP lot id (600), not the sender's (7600). The stored weight is read as peso1 +
  // peso2. rows() answers "null" when the lot has no weighings.
  static std::string weighings_of(int lot) {
    return rows("select id_classificacao_pesagem classe, peso1 + peso2 peso, id_especie_gado especie, "
                "id_qualidade_carcaca qualidade, id_tipificacao_gado tipo_gado, id_tipificacao_carcaca tipo_carcaca, "
                "id_endereco_almoxarifado endereco, liberado_entrada, origem from norda_pec.carcaca_pesagem "
                "where id_lote_abate = " + std::to_string(lot) + " order by carcaca1");
  }
  // A missing closing user reads as "-", and the situation is derived only from whether
  // data_encerramento is set.
  static std::string closing_of(int lot) {
    return rows("select nvl(usuario_encerramento, '-') usuario, "
                "case when data_encerramento is null then 'aberto' else 'fechado' end situacao "
                "from norda_pec.lote_abate where id_lote_abate = " + std::to_string(lot));
  }
};

// Lot 7600 is listed in lote_abate and 7601 is not, so only 7600 is closed. The third weighing
// sends species 102, stored as species 2.
TEST_F(PesagemAbateTest, WeighingsOfTwoLotsEachGoToTheirOwnLot) {
  HttpResult imported = call("PUT", "PesagemAbate",
                             body(carcass(1, 7600, 120, 129.999) + "," + carcass(2, 7600, 130, 120) + "," +
                                      carcass(3, 7601, 100, 90.5, 102),
                                  R"({"id_lote_abate":7600})"));
  EXPECT_EQ(imported.status, 201);
  EXPECT_EQ(imported.body, R"({"result":"1","status":"Pesagem do Abate processada com sucesso!"})");
  // Both bounds of a class fall in it: 249.999 is the light class, 250 the heavy one.
  EXPECT_EQ(weighings_of(600),
            R"([{"classe":1.0,"peso":249.999,"especie":1.0,"qualidade":21.0,"tipo_gado":31.0,"tipo_carcaca":41.0,)"
            R"("endereco":7.0,"liberado_entrada":1.0,"origem":"I"},)"
            R"({"classe":2.0,"peso":250.0,"especie":1.0,"qualidade":21.0,"tipo_gado":31.0,"tipo_carcaca":41.0,)"
            R"("endereco":7.0,"liberado_entrada":1.0,"origem":"I"}])");
  // 100 + 90.5 = 190.5 for species 2, which falls in class 3.
  EXPECT_EQ(weighings_of(601),
            R"([{"classe":3.0,"peso":190.5,"especie":2.0,"qualidade":21.0,"tipo_gado":31.0,"tipo_carcaca":41.0,)"
            R"("endereco":7.0,"liberado_entrada":1.0,"origem":"I"}])");
  EXPECT_EQ(closing_of(600), R"([{"usuario":"INTEGRA_PEC","situacao":"fechado"}])");
  EXPECT_EQ(closing_of(601), R"([{"usuario":"-","situacao":"aberto"}])");

  // A second import of the lot is answered as done: nothing written, no lot closed.
  const std::string before = livestock_counts();
  // 7601 already has a weighing from the first import, so this one is answered as already
  // processed, even though its carcass id 4 is new.
  EXPECT_EQ(answer_of(call("PUT", "PesagemAbate", body(carcass(4, 7601, 100, 100), R"({"id_lote_abate":7601})"))),
            ok("Lote Abate 7601 ja processado!"));
  EXPECT_EQ(livestock_counts(), before);

  // Removing the weighings reopens the lot.
  EXPECT_EQ(answer_of(call("POST", "PesagemAbate", R"({"id_lote_abate":"7600"})")),
            ok("Pesagem do Abate excluida com sucesso!"));
  // The removal deletes every row of lot 600, so the query finds none.
  EXPECT_EQ(weighings_of(600), "null");
  EXPECT_EQ(closing_of(600), R"([{"usuario":"-","situacao":"aberto"}])");
  // Removing lot 7600 leaves the other lot's weighing in place.
  EXPECT_EQ(weighings_of(601).find("190.5") != std::string::npos, true);
}

// name becomes the test's suffix, body is sent as is, and status is the message expected inside
// failed().
struct Refusal {
  const char* name;
  std::string body;
  std::string status;
};

class PesagemAbateRefusals : public LivestockApiTest, public ::testing::WithParamInterface<Refusal> {};

// Comparing counts before and after shows that each refusal undoes whatever the import wrote or
// closed before it failed.
TEST_P(PesagemAbateRefusals, AnswerTheirMessageAndStoreNothing) {
  const std::string before = livestock_counts();
  EXPECT_EQ(answer_of(call("PUT", "PesagemAbate", GetParam().body)), failed(GetParam().status));
  EXPECT_EQ(livestock_counts(), before);
}

// The failing weighing comes third, after two that were written, and the lot to close is listed.
std::string third_fails(const std::string& failing) {
  // Weighings 11 and 12 are valid and lot 7605 is listed to close, so each refusal must also roll
  // back those two rows and the closing.
  return body(carcass(11, 7605, 100, 100) + "," + carcass(12, 7605, 110, 100) + "," + failing,
              R"({"id_lote_abate":7605})");
}

// gtest requires unique names made only of letters, digits and underscores, so each name field
// must keep to that. In weight_above_every_class, 600 + 400.5 is reported as "1000,5", with a
// comma decimal.
INSTANTIATE_TEST_SUITE_P(
    Livestock, PesagemAbateRefusals,
    ::testing::Values(
        Refusal{"lot_of_an_order_without_production_line", body(carcass(21, 7602, 100, 100)),
                "Lote Abate 7602 não encontrado na Escala!"},
        Refusal{"no_weighings_look_up_lot_0", R"({"carcaca_pesagem":[],)" + kCnpj + "}",
                "Lote Abate 0 não encontrado na Escala!"},
        Refusal{"second_lot_not_scheduled", body(carcass(22, 7605, 100, 100) + "," + carcass(23, 7699, 100, 100)),
                "Lote Abate 7699 não encontrado na Escala!"},
        Refusal{"species", third_fails(carcass(13, 7605, 100, 100, 109)),
                "Espécie Origem 109 da Pesagem do Abate não encontrada!"},
        Refusal{"quality", third_fails(carcass(13, 7605, 100, 100, 101, 9)),
                "Qualidade Origem 9 da Pesagem do Abate não encontrada!"},
        Refusal{"cattle_typification", third_fails(carcass(13, 7605, 100, 100, 101, 1, 8)),
                "Tipificação Gado Origem 8 da Pesagem do Abate não encontrada!"},
        Refusal{"carcass_typification", third_fails(carcass(13, 7605, 100, 100, 101, 1, 1, 7)),
                "Tipificação Carcaça Origem 7 da Pesagem do Abate não encontrada!"},
        Refusal{"weight_above_every_class", third_fails(carcass(13, 7605, 600, 400.5)),
                "Classificação Pesagem não localizado para a Espécie 1 e Peso 1000,5 da Pesagem do Abate!"},
        Refusal{"species_without_an_active_class", third_fails(carcass(13, 7605, 100, 100, 104)),
                "Classificação Pesagem não localizado para a Espécie 3 e Peso 200 da Pesagem do Abate!"},
        Refusal{"translation_of_another_supplier", third_fails(carcass(13, 7605, 100, 100, 103)),
                "Espécie Origem 103 da Pesagem do Abate não encontrada!"},
        Refusal{"supplier_list_empty", R"({"carcaca_pesagem":[)" + carcass(24, 7605, 1, 1) + R"(],"cnpj":[]})",
                "Fornecedor CNPJ  não encontrado no De Para!"},
        Refusal{"weighing_without_its_id", R"({"carcaca_pesagem":[{"id_lote_abate":7605}],)" + kCnpj + "}",
                "Falha ao processar Pesagem do Abate Field 'ID_CARCACA_PESAGEM' must have a value"}),
    [](const auto& info) { return std::string(info.param.name); });

// The body has no weighings and no supplier list, yet it is accepted. The call still succeeds with
// 7698 listed.
TEST_F(PesagemAbateTest, LotsAreClosedWithoutWeighings) {
  EXPECT_EQ(answer_of(call("PUT", "PesagemAbate", R"({"lote_abate":[{"id_lote_abate":7605},{"id_lote_abate":7698}]})")),
            ok("Pesagem do Abate processada com sucesso!"));
  EXPECT_EQ(closing_of(605), R"([{"usuario":"INTEGRA_PEC","situacao":"fechado"}])");
  // The lot id is given here as a number and earlier as a string; both forms are accepted.
  EXPECT_EQ(answer_of(call("POST", "PesagemAbate", R"({"id_lote_abate":7605})")),
            ok("Pesagem do Abate excluida com sucesso!"));
  EXPECT_EQ(closing_of(605), R"([{"usuario":"-","situacao":"aberto"}])");
}

// An empty id is refused by the service itself, while lot 7604 is refused by the database because
// it is released for invoicing. Lot 7697 is answered as removed, and the unchanged counts show
// that none of the three calls wrote anything.
TEST_F(PesagemAbateTest, RemovalAnswers) {
  const std::string before = livestock_counts();
  EXPECT_EQ(answer_of(call("POST", "PesagemAbate", R"({"id_lote_abate":""})")),
            failed("Problemas ao excluir Pesagem do Abate - ID_LOTE_ABATE não informada"));
  EXPECT_EQ(answer_of(call("POST", "PesagemAbate", R"({"id_lote_abate":7604})")),
            failed("Falha ao excluir Pesagem do Abate ORA-20500: Exclusão das Pesagens do Abate não permitida! "
                   "O Lote 7604 está liberado para faturamento!!"));
  EXPECT_EQ(answer_of(call("POST", "PesagemAbate", R"({"id_lote_abate":7697})")),
            ok("Pesagem do Abate excluida com sucesso!"));
  EXPECT_EQ(livestock_counts(), before);
  // GET only answers the resource's name as a JSON string.
  EXPECT_EQ(call("GET", "PesagemAbate").body, "\"Pesagem Abate\"");
}

}  // namespace
}  // namespace varonte::livestock::testing
