#pragma once
// Slaughter weighing import (resource "PesagemAbate"): the carcass weighings of scheduled lots,
// translated into the ERP's codes, classified by species and carcass weight and written released
// for entry; then the listed lots are closed. A lot is imported once. Deleting the weighings of
// a lot reopens it, unless it has been released for invoicing.
#include <map>
#include <string>

#include "db/memory_table.h"
#include "db/query.h"
#include "json/value.h"
#include "livestock/api_answer.h"
#include "livestock/livestock_module.h"
#include "livestock/translations.h"

namespace varonte::livestock {

class SlaughterWeighing {
 public:
  explicit SlaughterWeighing(LivestockModule& module);

  // PUT: imports "carcaca_pesagem" and closes the lots of "lote_abate".
  json::Value acceptPesagemAbate(const json::Value* json);
  // POST: deletes the weighings of the lot "id_lote_abate" and reopens it.
  json::Value updatePesagemAbate(const json::Value* json);
  // GET: "Pesagem Abate".
  json::Value PesagemAbate() { return json::Value::string("Pesagem Abate"); }

 private:
  // An ERP lot found by the sender's lot id, with what its weighings take from it.
  struct Lot {
    db::Value id, storage_address, company;
  };
  std::map<double, Lot> find_lots(ApiAnswer& answer);
  void write_weighing(ApiAnswer& answer, const Lot& lot);
  void close_lots(ApiAnswer& answer, const json::Value* lots);

  LivestockModule& module_;
  db::Query Abate, LoteAbate;
  db::MemoryTable tAbate{"tAbate"}, tLoteAbate{"tLoteAbate"};
  db::Query qAbate, qLoteAbate;
  db::Query BuscaLoteAbate, VerificaAbate, ClassificacaoPesagem;
  Translation DeParaEspecies, DeParaQualidade, DeParaTipifGado, DeParaTipifCarcaca;
  db::Query InsereAbate, EncerraAbate, ApagaAbate;
};

}  // namespace varonte::livestock
