#pragma once
// Production against the active production order of a line: raw-material consumption
// ("ConsumoMP": a labelled box in stock consumed by the order, written as a deboning weighing,
// the label's lot marked cancelled) and produced items ("ItemProduzido": a new labelled box of
// the order item), each with its reversal.
#include <string>

#include "db/query.h"
#include "json/value.h"
#include "production/label_records.h"
#include "production/labels.h"
#include "production/production_frame.h"

namespace varonte::production {

class ProductionOrders {
 public:
  ProductionOrders(ProductionFrame& frame, Labels& labels);

  json::Value updateConsumoMP(const json::Value* body);
  json::Value cancelConsumoMP(const std::string& etiquetaFornecedor);
  json::Value updateItemProduzido(const json::Value* body);
  json::Value cancelItemProduzido(const std::string& etiquetaFornecedor);

 private:
  std::int32_t buscarEmpresaVaronte(std::int32_t id_linha_producao);
  void validarOPAtiva(std::int32_t id_tabela_pcp);
  void buscarOPAtivaEntrada(RegistroEntradaProducao& registro);
  void inserirRegistroEntradaProducao(RegistroEntradaProducao& registro);
  // Marks the label's lot consumed (cancelado 1) or available again, in replication mode.
  void marcarLoteConsumido(std::int32_t id_lote_entrada, bool consumido);

  ProductionFrame& frame_;
  Labels& labels_;
  db::Query Q_EntradaProducao;
  db::Query Q_SaidaProducao;
};

}  // namespace varonte::production
