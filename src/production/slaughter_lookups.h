#pragma once
// The look-ups of a received slaughter weighing, run between parsing it and writing it: the
// industry as a supplier, the company of the line, the lot and its owner, the ERP codes behind
// the outside classification codes, the age and species reclassification of the company, the
// existing weighing of the animal, the weighing class and the products of the cut pieces. Each
// fills fields of the record or ends the call with its message; none writes.
#include <string>

#include "db/query.h"
#include "production/production_frame.h"
#include "production/slaughter_record.h"

namespace varonte::production {

class SlaughterLookups {
 public:
  explicit SlaughterLookups(ProductionFrame& frame);

  void setarFornecedorIntegracao(RegistroRecebido& registro);
  void setarEmpresaVaronte(RegistroRecebido& registro);
  void setarLoteAbate(RegistroRecebido& registro);
  void validarLoteAbateEncerrado(std::int32_t id_lote_abate);
  // The six code translations, in the order species, age, destination, quality, breed, carcass
  // typification.
  void setarCodigosVaronte(RegistroRecebido& registro);
  void reclassificarIdade(RegistroRecebido& registro);
  void reclassificarEspecie(RegistroRecebido& registro);
  void setarCarcacaPesagem(RegistroRecebido& registro);
  void setarClassificacaoPesagemVaronte(RegistroRecebido& registro);
  void setarProdutosQuarteio(RegistroRecebido& registro);

  // The company's carcass-import parameters (first row), open on return; false without any.
  bool abrirParametroReclassificacao(std::int32_t codigo_empresa);
  db::Query& parametros() { return Q_ParametroReclassificacao; }

 private:
  ProductionFrame& frame_;
  db::Query Q_Fornecedor;
  db::Query Q_LinhaProducao;
  db::Query Q_ParametroReclassificacao;
};

}  // namespace varonte::production
