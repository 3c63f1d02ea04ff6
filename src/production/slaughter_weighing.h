#pragma once
// Slaughter weighing (resource "PesagemAbate"): one call per half carcass ("banda" A or B)
// writes the carcass weighing, the slaughter record, the three cut-piece import rows and the
// carcass import row; the reversal takes one band back out, and the whole animal with the last.
#include <string>

#include "db/query.h"
#include "json/value.h"
#include "production/production_frame.h"
#include "production/slaughter_lookups.h"
#include "production/slaughter_record.h"

namespace varonte::production {

class SlaughterWeighing {
 public:
  explicit SlaughterWeighing(ProductionFrame& frame);

  json::Value updatePesagemAbate(const json::Value* body);
  json::Value cancelPesagemAbate(const std::string& id_linha_producao, const std::string& data_abate,
                                 const std::string& sequencia_abate, const std::string& banda);

  SlaughterLookups& lookups() { return lookups_; }

 private:
  RegistroRecebido validarRegistroRecebido(const json::Value* body) const;
  void inserirRegistros(RegistroRecebido& registro);
  void validarQuatidadeRecebidaAbatida(std::int32_t id_lote_abate);
  void inserirRegistrosQuarteio(const RegistroRecebido& registro, const std::string& etiqueta,
                                double sequencial_produto, double peso, const std::string& codigo_produto);

  ProductionFrame& frame_;
  SlaughterLookups lookups_;
  db::Query Q_CarcacaPesagem;
  db::Query Q_RegistroAbate;
  db::Query Q_QuarteioImportacao;
  db::Query Q_CarcacaPesagemImportacao;
};

}  // namespace varonte::production
