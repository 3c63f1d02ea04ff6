#pragma once
// The supplier's translations ("de para") of the sender's codes into the ERP's, and the lookup
// of a purchase order, all on the module's connection.
#include <optional>
#include <string>

#include "db/query.h"
#include "livestock/livestock_module.h"

namespace varonte::livestock {

// One translation table: the row of the sender's code for the supplier CNPJ, with the ERP code.
class Translation {
 public:
  // table: "NORDA_PEC.ESPECIE_GADO_INTEGRA"; origin: "ID_ESPECIE_GADO_ORIGEM"; erp: "ID_ESPECIE_GADO".
  Translation(db::Connector& connection, const std::string& table, const std::string& origin, std::string erp);
  // The ERP code of the sender's code, or nothing when the supplier has no translation for it.
  std::optional<db::Value> translate(const db::Value& origin_code, const std::string& cnpj);
  // The ERP code last found, as text.
  std::string text() { return query_[erp_].as_string(); }

 private:
  db::Query query_;
  std::string origin_, erp_;
};

// BuscaDadosOCGado: the cattle purchase order by its ERP id.
db::QueryDef busca_dados_oc_gado();

}  // namespace varonte::livestock
