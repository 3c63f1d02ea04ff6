// Slaughter schedules over real HTTP: a schedule replacing a date's lots and re-attaching pens,
// lots of two dates and two orders in one body, the refusal of a date whose lot has carcass
// weighings with nothing changed, and the delete of a date's schedule.
#include <gtest/gtest.h>

#include <string>

#include "livestock_test_server.h"

namespace varonte::livestock::testing {
namespace {

// A lot of the sender's id `id` under the ERP order `order` on `date`, with optional more members.
std::string lot(int id, int order, const std::string& date, const std::string& more = "") {
  return R"({"id_lote_abate":)" + std::to_string(id) + R"(,"data":")" + date + R"(","sequencia":1,"numero_lote":)" +
         std::to_string(id) + R"(,"id_ordem_compra_integracao":)" + std::to_string(order) +
         R"(,"integral":1,"situacao_lote":"A")" + more + "}";
}
std::string pen(int id, int lot) {
  return R"({"id_lote_abate_curral":)" + std::to_string(id) + R"(,"id_lote_abate":)" + std::to_string(lot) + "}";
}

class EscalaAbateTest : public LivestockApiTest {
 protected:
  // The ERP lot a pen of the sender's id is attached to, by the lot's sender id ("-" for none).
  static std::string lot_of_pen(int pen) {
    return rows("select nvl(to_char(l.id_lote_abate_integra), '-') lote from norda_pec.lote_abate_curral c, "
                "norda_pec.lote_abate l where c.id_lote_curral_integra = " + std::to_string(pen) +
                " and l.id_lote_abate (+) = c.id_lote_abate");
  }
};

TEST_F(EscalaAbateTest, ScheduleReplacesTheLotsOfItsDateAndAttachesThePens) {
  const std::string body = R"({"lote_abate":[)" + lot(7521, 5, "2025-03-15 00:00:00") + "," +
                           lot(7522, 5, "2025-03-15 00:00:00") + R"(],"lote_abate_curral":[)" + pen(8501, 7521) +
                           "," + pen(8503, 7521) + "," + pen(8502, 7522) + "," + pen(8504, 7999) + "]}";
  HttpResult accepted = call("PUT", "EscalaAbate", body);
  EXPECT_EQ(accepted.status, 201);
  EXPECT_EQ(accepted.body, R"({"result":"1","status":"Escala de Abate processada com sucesso!"})");

  EXPECT_EQ(count("norda_pec.lote_abate", "id_lote_abate = 520"), 0);
  EXPECT_EQ(rows("select id_lote_abate_integra, id_ordem_compra_gado, numero_lote, integral, situacao_lote "
                 "from norda_pec.lote_abate where data = to_date('2025-03-15', 'YYYY-MM-DD') order by 1"),
            R"([{"id_lote_abate_integra":7521.0,"id_ordem_compra_gado":5.0,"numero_lote":7521.0,"integral":1.0,"situacao_lote":"A"},)"
            R"({"id_lote_abate_integra":7522.0,"id_ordem_compra_gado":5.0,"numero_lote":7522.0,"integral":1.0,"situacao_lote":"A"}])");
  EXPECT_EQ(lot_of_pen(8501), R"([{"lote":"7521"}])");
  EXPECT_EQ(lot_of_pen(8503), R"([{"lote":"7521"}])");  // detached from the deleted lot, attached again
  EXPECT_EQ(lot_of_pen(8502), R"([{"lote":"7522"}])");
  // A pen listed under a lot the body does not have is not attached.
  EXPECT_EQ(count("norda_pec.lote_abate_curral c, norda_pec.lote_abate l",
                  "c.id_lote_curral_integra = 8504 and l.id_lote_abate = c.id_lote_abate "
                  "and l.id_lote_abate_integra in (7521, 7522)"),
            0);
}

// Every date of the body is cleared and every lot takes its own purchase order; a lot without a
// closing date is stored without one.
TEST_F(EscalaAbateTest, LotsOfTwoDatesAndOrdersInOneBody) {
  const std::string body = R"({"lote_abate":[)" + lot(7532, 6, "2025-03-16 00:00:00") + "," +
                           lot(7533, 7, "2025-03-17 00:00:00",
                               R"(,"data_fechamento":"2025-03-17 18:30:00","usuario_fechamento":"PAULO")") +
                           "]}";
  EXPECT_EQ(answer_of(call("PUT", "EscalaAbate", body)), ok("Escala de Abate processada com sucesso!"));
  EXPECT_EQ(count("norda_pec.lote_abate", "id_lote_abate in (530, 531)"), 0);
  EXPECT_EQ(rows("select id_lote_abate_integra, id_ordem_compra_gado, "
                 "nvl(to_char(data_fechamento, 'YYYY-MM-DD HH24:MI'), '-') fechamento "
                 "from norda_pec.lote_abate where id_lote_abate_integra in (7532, 7533) order by 1"),
            R"([{"id_lote_abate_integra":7532.0,"id_ordem_compra_gado":6.0,"fechamento":"-"},)"
            R"({"id_lote_abate_integra":7533.0,"id_ordem_compra_gado":7.0,"fechamento":"2025-03-17 18:30"}])");
}

TEST_F(EscalaAbateTest, DateWithCarcassWeighingsIsKept) {
  const std::string before = livestock_counts();
  const std::string refusal =
      "ORA-20500: Exclusão do Lote Abate não permitida! Existem Pesagens de Abate registradas! Ordem de Compra 8";
  EXPECT_EQ(answer_of(call("PUT", "EscalaAbate", R"({"lote_abate":[)" + lot(7541, 8, "2025-03-18 00:00:00") + "]}")),
            failed("Falha ao processar Escala de Abate " + refusal));
  EXPECT_EQ(answer_of(call("POST", "EscalaAbate", R"({"data_abate":"2025-03-18"})")),
            failed("Falha ao excluir Escala de Abate " + refusal));
  EXPECT_EQ(livestock_counts(), before);
  EXPECT_EQ(count("norda_pec.lote_abate", "id_lote_abate = 540"), 1);
}

TEST_F(EscalaAbateTest, MissingPurchaseOrderChangesNothing) {
  const std::string before = livestock_counts();
  EXPECT_EQ(answer_of(call("PUT", "EscalaAbate",
                           R"({"lote_abate":[)" + lot(7561, 9, "2025-03-19 00:00:00") + "," +
                               lot(7562, 960, "2025-03-19 00:00:00") + "]}")),
            failed("Ordem de Compra de Gado 960 não encontrada!"));
  EXPECT_EQ(livestock_counts(), before);
  // Without lots nothing is deleted or inserted.
  EXPECT_EQ(answer_of(call("PUT", "EscalaAbate", R"({"lote_abate_curral":[)" + pen(8501, 1) + "]}")),
            ok("Escala de Abate processada com sucesso!"));
  EXPECT_EQ(livestock_counts(), before);
}

TEST_F(EscalaAbateTest, DeleteOfADateDetachesItsPens) {
  EXPECT_EQ(answer_of(call("POST", "EscalaAbate", R"({"data_abate":""})")),
            failed("Problemas ao excluir Escala de Abate - Data Abate não informada"));
  EXPECT_EQ(answer_of(call("POST", "EscalaAbate", R"({"data_abate":"ontem"})")),
            failed("Falha ao excluir Escala de Abate 'ontem' is not a valid date and time"));
  EXPECT_EQ(count("norda_pec.lote_abate", "id_lote_abate = 560"), 1);
  EXPECT_EQ(answer_of(call("POST", "EscalaAbate", R"({"data_abate":"19/03/2025"})")),
            ok("Escala de Abate excluida com sucesso!"));
  EXPECT_EQ(count("norda_pec.lote_abate", "id_lote_abate = 560"), 0);
  EXPECT_EQ(lot_of_pen(8504), R"([{"lote":"-"}])");
  EXPECT_EQ(call("GET", "EscalaAbate").body, "\"Escala Abate\"");
}

}  // namespace
}  // namespace varonte::livestock::testing
