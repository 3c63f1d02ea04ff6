#pragma once
// Slaughter schedule (resource "EscalaAbate"): the slaughter lots of a day, each made of pens of
// received cattle. Sending a schedule replaces the ERP's schedule of its dates: their lots are
// deleted (unless cattle of them has been weighed at slaughter), the lots of the body inserted
// and the pens of the body attached to their new lots.
#include <string>

#include "db/memory_table.h"
#include "db/query.h"
#include "json/value.h"
#include "livestock/api_answer.h"
#include "livestock/livestock_module.h"

namespace varonte::livestock {

class SlaughterSchedule {
 public:
  explicit SlaughterSchedule(LivestockModule& module);

  // PUT: replaces the schedule of the lots' dates with the lots and pens of the body.
  json::Value acceptEscalaAbate(const json::Value* json);
  // POST: deletes the schedule of the date "data_abate".
  json::Value updateEscalaAbate(const json::Value* json);
  // GET: "Escala Abate".
  json::Value EscalaAbate() { return json::Value::string("Escala Abate"); }

 private:
  std::vector<db::Value> check_purchase_orders(ApiAnswer& answer);
  void clear_dates();
  double write_lot(const db::Value& order_id);
  void attach_pens(const json::Value* pens, double lot_id);

  LivestockModule& module_;
  db::Query EscalaLoteAbate, EscalaLoteAbateCurral;
  db::MemoryTable tEscalaLoteAbate{"tEscalaLoteAbate"}, tEscalaLoteAbateCurral{"tEscalaLoteAbateCurral"};
  db::Query qEscalaLoteAbate, qEscalaLoteAbateCurral;
  db::Query BuscaDadosOCGado, InsereLoteAbate, AtualizaLoteAbateCurral, ApagaEscalaAbate;
};

// The date of "data_abate": "yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss" or the server's short date format.
db::DateTime slaughter_date(const std::string& text, const db::FormatSettings& format);

}  // namespace varonte::livestock
