#pragma once
// Cattle reception (resource "Recebimento"): a truckload of cattle bought under a cattle purchase
// order, with its truck weighing, items (species and breed), pens, and the producer's invoices
// with their items. The sender's ids only link the rows of the body; every row written gets a
// new ERP id.
#include <map>
#include <string>

#include "db/memory_table.h"
#include "db/query.h"
#include "json/value.h"
#include "livestock/api_answer.h"
#include "livestock/livestock_module.h"
#include "livestock/translations.h"

namespace varonte::livestock {

class CattleReception {
 public:
  explicit CattleReception(LivestockModule& module);

  // PUT: writes the receptions of the body with everything below them, in one transaction.
  json::Value acceptRecebimento(const json::Value* json);
  // POST: deletes every reception of the purchase order "id_ordem_compra_gado".
  json::Value updateRecebimento(const json::Value* json);
  // GET: "Ola".
  json::Value Recebimento() { return json::Value::string("Ola"); }

 private:
  void check_purchase_orders(ApiAnswer& answer);
  void open_purchase_order(const db::Field& order_id);
  double write_weighings(std::map<std::string, double>& written);
  double write_reception(double weighing_id);
  void write_items(ApiAnswer& answer, const json::Value* items, const json::Value* pens, const db::Value& reception,
                   double reception_id);
  void write_pens(ApiAnswer& answer, const json::Value* pens, double item_id);
  void write_invoices(ApiAnswer& answer, const json::Value* invoice_items, double reception_id);
  void write_invoice_items(ApiAnswer& answer, const json::Value* invoice_items, double invoice_id);

  LivestockModule& module_;
  // containers
  db::Query RecebimentoGado, RecebimentoItem, RecebimentoCurral, RecebimentoPesagem, RecebimentoNPR,
      RecebimentoNPRItem;
  // in-memory tables and their local queries
  db::MemoryTable tRecebimentoGado{"tRecebimentoGado"}, tRecebimentoItem{"tRecebimentoItem"},
      tRecebimentoCurral{"tRecebimentoCurral"}, tRecebimentoPesagem{"tRecebimentoPesagem"},
      tRecebimentoNPR{"tRecebimentoNPR"}, tRecebimentoNPRItem{"tRecebimentoNPRItem"};
  db::Query qRecebimentoGado, qRecebimentoItem, qRecebimentoCurral, qRecebimentoPesagem, qRecebimentoNPR,
      qRecebimentoNPRItem;
  // lookups and blocks
  db::Query BuscaDadosOCGado;
  Translation DeParaEspecies, DeParaRaca;
  db::Query InsereRecebimentoPesagem, InsereRecebimentoGado, InsereRecebimentoItem, InsereRecebimentoCurral,
      InsereRecebimentoNPR, InsereRecebimentoNPRItem, ApagaRecebimento;
};

}  // namespace varonte::livestock
