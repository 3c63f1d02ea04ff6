/*
 * Receives a slaughter schedule whose lots and pens replace the schedule of every date the lots
 * fall on, and deletes one date's schedule on request. acceptEscalaAbate passes the lots through
 * the EscalaLoteAbate container into tEscalaLoteAbate and resolves every lot's purchase order. It
 * then clears each date and only after that inserts each lot under a new sequence id and attaches
 * its pens. The sender's lot and pen ids serve only as links: ID_LOTE_ABATE_INTEGRA keeps the
 * sender's lot id, and pens are found by ID_LOTE_CURRAL_INTEGRA.
 */
#include "livestock/slaughter_schedule.h"

#include <algorithm>

#include "common/iso_date_time.h"
#include "db/regional.h"
#include "livestock/container_fields.h"
#include "livestock/translations.h"

namespace varonte::livestock {
namespace {

// The join and "1 = 0" give a row shape with the purchase order's integration id beside the lot's
// fields but never any rows; ID_LOTE_ABATE is the one required field.
db::QueryDef escala_lote_abate() {
  return container(
      {"L.ID_LOTE_ABATE", "L.DATA", "L.SEQUENCIA", "L.NUMERO_LOTE", "L.ID_ORDEM_COMPRA_GADO", "L.INTEGRAL",
       "L.SITUACAO_LOTE", "L.RASTREADO", "L.HABILITADO_UE", "L.QTDE_GRAXA_BOI", "L.QTDE_GRAXA_VACA",
       "L.DATA_FECHAMENTO", "L.USUARIO_FECHAMENTO", "OC.ID_ORDEM_COMPRA_INTEGRACAO"},
      {"  FROM NORDA_PEC.LOTE_ABATE L,", "       NORDA_PEC.ORDEM_COMPRA_GADO OC",
       " WHERE L.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO", "   AND 1 = 0"},
      {required_number("ID_LOTE_ABATE"), date_time("DATA"), number("SEQUENCIA", 3), number("NUMERO_LOTE"),
       number("ID_ORDEM_COMPRA_GADO"), number("INTEGRAL", 1), text("SITUACAO_LOTE", 1), number("RASTREADO", 1),
       number("HABILITADO_UE", 1), number("QTDE_GRAXA_BOI"), number("QTDE_GRAXA_VACA"),
       number("ID_ORDEM_COMPRA_INTEGRACAO"), date_time("DATA_FECHAMENTO"), text("USUARIO_FECHAMENTO", 30)});
}

// No fields are declared, so the pen container takes the types of the database columns.
db::QueryDef escala_lote_abate_curral() {
  return container({"LC.ID_LOTE_ABATE_CURRAL", "LC.ID_LOTE_ABATE", "LC.ID_ITEM_RECEBIMENTO_GADO", "LC.NUMERO_CURRAL",
                    "LC.QUANTIDADE", "LC.QUANTIDADE_MORTO", "LC.QUANTIDADE_REJEITADO", "LC.QUANTIDADE_EMERGENCIA",
                    "LC.SITUACAO"},
                   {"   FROM NORDA_PEC.LOTE_ABATE_CURRAL LC", "       ,NORDA_PEC.LOTE_ABATE L",
                    "  WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE", "    AND 1 = 0"});
}

// The last column stores the sender's lot id, not the new ERP id written to ID_LOTE_ABATE.
const std::vector<std::string> kLotColumns = {
    "ID_LOTE_ABATE", "DATA", "SEQUENCIA", "NUMERO_LOTE", "ID_ORDEM_COMPRA_GADO", "INTEGRAL", "SITUACAO_LOTE",
    "RASTREADO", "HABILITADO_UE", "QTDE_GRAXA_BOI", "QTDE_GRAXA_VACA", "DATA_FECHAMENTO", "USUARIO_FECHAMENTO",
    "ID_LOTE_ABATE_INTEGRA"};

// Binds the new ERP lot id to the pen row whose integration id equals the sender's pen id.
const std::vector<std::string> kAttachPen = {"BEGIN", "   UPDATE NORDA_PEC.LOTE_ABATE_CURRAL L",
                                             "      SET ID_LOTE_ABATE = :ID_LOTE_ABATE",
                                             "    WHERE L.ID_LOTE_CURRAL_INTEGRA = :ID_LOTE_ABATE_CURRAL;", "END;"};

// For each lot whose DATA equals the bound value, a carcass weighing stops the whole block with
// error -20500 naming the purchase order. Otherwise the lot's pens are detached, so none keeps its
// id, and then the lot is deleted.
const std::vector<std::string> kDeleteSchedule = {
    "DECLARE",
    "   CURSOR c_pesagens (p_id_lote_abate norda_pec.lote_abate.id_lote_abate%TYPE) IS",
    "     SELECT o.id_ordem_compra_gado",
    "       FROM NORDA_PEC.CARCACA_PESAGEM C",
    "           ,NORDA_PEC.LOTE_ABATE L",
    "           ,NORDA_PEC.ORDEM_COMPRA_GADO O",
    "      WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE",
    "        AND O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO",
    "        AND L.ID_LOTE_ABATE = p_id_lote_abate;",
    "    v_pesagens c_pesagens%ROWTYPE;",
    "BEGIN",
    "  FOR REG IN (SELECT l.id_lote_abate",
    "                FROM NORDA_PEC.LOTE_ABATE L",
    "               WHERE L.DATA = :DATA_ABATE) LOOP",
    "",
    "     OPEN c_pesagens(reg.id_lote_abate);",
    "     FETCH c_pesagens INTO v_pesagens;",
    "     IF c_pesagens%FOUND THEN",
    "       RAISE_APPLICATION_ERROR(-20500,'Exclusão do Lote Abate não permitida! Existem Pesagens de Abate "
    "registradas! Ordem de Compra '||v_pesagens.id_ordem_compra_gado);",
    "     END IF;",
    "     CLOSE c_pesagens;",
    "",
    "     UPDATE NORDA_PEC.LOTE_ABATE_CURRAL",
    "        SET ID_LOTE_ABATE = NULL",
    "      WHERE ID_LOTE_ABATE = REG.ID_LOTE_ABATE;",
    "",
    "     DELETE NORDA_PEC.LOTE_ABATE",
    "      WHERE ID_LOTE_ABATE = REG.ID_LOTE_ABATE;",
    "",
    "  END LOOP;",
    "END;"};

// Keeps the day and drops the time, so two lots of the same day at different hours compare equal
// in clear_dates.
db::DateTime date_part(db::DateTime dt) { return {dt.year, dt.month, dt.day}; }

}  // namespace

db::DateTime slaughter_date(const std::string& text, const db::FormatSettings& format) {
  // A text of at least ten characters with a dash at index 4 is taken as ISO. Exactly ten
  // characters is read as a date and a longer text as a timestamp; anything else goes to the
  // regional parser.
  if (text.size() >= 10 && text[4] == '-')
    return text.size() > 10 ? common::ISOTimeStampToDateTime(text) : common::ISODateToDate(text);
  return db::parse_date_time(text, format);
}

SlaughterSchedule::SlaughterSchedule(LivestockModule& module)
    : module_(module),
      EscalaLoteAbate(module.connection(), escala_lote_abate()),
      EscalaLoteAbateCurral(module.connection(), escala_lote_abate_curral()),
      qEscalaLoteAbate(module.local(), {.sql = {"SELECT *", "  FROM tEscalaLoteAbate t"}}),
      qEscalaLoteAbateCurral(module.local(), {.sql = {"SELECT *", "  FROM tEscalaLoteAbateCurral t",
                                                      " WHERE t.id_lote_abate = :id_lote_abate"}}),
      BuscaDadosOCGado(module.connection(), busca_dados_oc_gado()),
      InsereLoteAbate(module.connection(), {.sql = insert_block("NORDA_PEC.LOTE_ABATE", kLotColumns)}),
      AtualizaLoteAbateCurral(module.connection(), {.sql = kAttachPen}),
      ApagaEscalaAbate(module.connection(), {.sql = kDeleteSchedule}) {
  module.publish(tEscalaLoteAbate);
  module.publish(tEscalaLoteAbateCurral);
}

json::Value SlaughterSchedule::acceptEscalaAbate(const json::Value* json) {
  return module_.write_method(
      "Falha ao processar Escala de Abate ", "Escala de Abate processada com sucesso!", [&](ApiAnswer& answer) {
        const json::Value* lots = array_of(json, "lote_abate");
        const json::Value* pens = array_of(json, "lote_abate_curral");
        LivestockModule::reopen(EscalaLoteAbate, lots);
        // Without a "lote_abate" array nothing is written and no answer is given, so write_method
        // commits and reports success.
        if (!lots) return;
        LivestockModule::CopyData(EscalaLoteAbate, tEscalaLoteAbate);
        qEscalaLoteAbate.close();
        qEscalaLoteAbate.open();
        // Orders are resolved before any date is cleared and before any lot is written.
        const std::vector<db::Value> orders = check_purchase_orders(answer);
        // Every date of the body is cleared before the first insert, so the lots written replace
        // each date's whole schedule.
        clear_dates();
        std::size_t lot = 0;
        // lot counts rows in the same order check_purchase_orders walked them, so orders[lot] is
        // this row's ERP purchase order.
        for (qEscalaLoteAbate.first(); !qEscalaLoteAbate.eof(); qEscalaLoteAbate.next(), ++lot) {
          double lot_id = 0;
          protected_step(answer, "Falha ao processar Lote Abate ", [&] { lot_id = write_lot(orders[lot]); });
          // The whole "lote_abate_curral" array is passed each time; attach_pens keeps only this
          // lot's pens.
          if (pens) protected_step(answer, "Falha ao processar Lote Abate Curral ", [&] { attach_pens(pens, lot_id); });
        }
      });
}

// Every lot's own purchase order must exist; answers their ERP ids in lot order.
std::vector<db::Value> SlaughterSchedule::check_purchase_orders(ApiAnswer& answer) {
  std::vector<db::Value> orders;
  for (qEscalaLoteAbate.first(); !qEscalaLoteAbate.eof(); qEscalaLoteAbate.next()) {
    // The lookup uses the sender's purchase order id, and the id kept is the ERP one the query
    // returns.
    const double order = qEscalaLoteAbate["ID_ORDEM_COMPRA_INTEGRACAO"].as_float();
    BuscaDadosOCGado.close();
    BuscaDadosOCGado.param("ID_ORDEM_COMPRA_INTEGRACAO").set_float(order);
    BuscaDadosOCGado.open();
    if (BuscaDadosOCGado.is_empty())
      answer.fail_with("Ordem de Compra de Gado " + db::format_float(order, module_.format()) + " não encontrada!");
    orders.push_back(BuscaDadosOCGado["ID_ORDEM_COMPRA_GADO"].value());
  }
  return orders;
}

// Removes the schedule of every date of the body's lots, each date once. A refusal (a lot of the
// date has carcass weighings) fails the whole call.
void SlaughterSchedule::clear_dates() {
  std::vector<db::DateTime> cleared;
  for (qEscalaLoteAbate.first(); !qEscalaLoteAbate.eof(); qEscalaLoteAbate.next()) {
    const db::Field date = qEscalaLoteAbate["DATA"];
    if (date.is_null()) continue;
    const db::DateTime day = date_part(date.as_date_time());
    // A linear search over the days already cleared: with lots on two days, the block runs twice
    // however many lots share each day.
    if (std::find(cleared.begin(), cleared.end(), day) != cleared.end()) continue;
    cleared.push_back(day);
    ApagaEscalaAbate.param("DATA_ABATE").set_date_time(day);
    ApagaEscalaAbate.execute();
  }
}

double SlaughterSchedule::write_lot(const db::Value& order_id) {
  // The new ERP id comes from the sequence, while the sender's ID_LOTE_ABATE goes to
  // ID_LOTE_ABATE_INTEGRA below.
  const double lot_id = module_.Sequence("NORDA_PEC.SQ_LOTE_ABATE");
  db::Query& block = InsereLoteAbate;
  block.param("ID_LOTE_ABATE").set_float(lot_id);
  // Each listed field is bound with its own type, so a null in the body becomes a null column.
  bind_from(block, qEscalaLoteAbate,
            {"DATA", "SEQUENCIA", "NUMERO_LOTE", "INTEGRAL", "SITUACAO_LOTE", "RASTREADO", "HABILITADO_UE",
             "QTDE_GRAXA_BOI", "QTDE_GRAXA_VACA", "DATA_FECHAMENTO", "USUARIO_FECHAMENTO"});
  block.param("ID_ORDEM_COMPRA_GADO").set(order_id);
  block.param("ID_LOTE_ABATE_INTEGRA").set(qEscalaLoteAbate["ID_LOTE_ABATE"].value());
  block.execute();
  return lot_id;
}

void SlaughterSchedule::attach_pens(const json::Value* pens, double lot_id) {
  // CopyData closes the table before filling it, so the previous lot's pens are replaced rather
  // than added to.
  LivestockModule::reopen(EscalaLoteAbateCurral, pens);
  LivestockModule::CopyData(EscalaLoteAbateCurral, tEscalaLoteAbateCurral);
  qEscalaLoteAbateCurral.close();
  // Filters by the sender's lot id, which links a pen element to its lot in the body.
  qEscalaLoteAbateCurral.param("ID_LOTE_ABATE").set(qEscalaLoteAbate["ID_LOTE_ABATE"].value());
  qEscalaLoteAbateCurral.open();
  for (qEscalaLoteAbateCurral.first(); !qEscalaLoteAbateCurral.eof(); qEscalaLoteAbateCurral.next()) {
    AtualizaLoteAbateCurral.param("ID_LOTE_ABATE").set_float(lot_id);
    AtualizaLoteAbateCurral.param("ID_LOTE_ABATE_CURRAL").set(qEscalaLoteAbateCurral["ID_LOTE_ABATE_CURRAL"].value());
    AtualizaLoteAbateCurral.execute();
  }
}

json::Value SlaughterSchedule::updateEscalaAbate(const json::Value* json) {
  return module_.delete_method(json, "data_abate", "Problemas ao excluir Escala de Abate - Data Abate não informada",
                               "Falha ao excluir Escala de Abate ", "Escala de Abate excluida com sucesso!",
                               [&](const std::string& date) {
                                 // The parsed value is bound as is, time included when the text is
                                 // a timestamp, whereas clear_dates binds the day alone.
                                 ApagaEscalaAbate.param("DATA_ABATE").set_date_time(slaughter_date(date, module_.format()));
                                 ApagaEscalaAbate.execute();
                               });
}

}  // namespace varonte::livestock
