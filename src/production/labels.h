#pragma once
// Labels of boxes and pieces in stock (rows of norda_pcp.lote_entrada by numero_caixa): located
// in a warehouse of the company and checked before a consumption or a shipment takes them out
// of stock; the outside product code's ERP product; the order item a shipped label belongs to.
// Everything here only reads, and ends the call with its message when a check fails.
#include <cstdint>
#include <string>

#include "production/label_records.h"
#include "production/production_frame.h"

namespace varonte::production {

// Products are taken out and put in on the floor by their bar code: a product moved otherwise
// (movimentao_codigo_barra 0) ends the call naming it.
void exigirMovimentacaoCodigoBarra(std::int64_t movimentao_codigo_barra, const std::string& descricao_produto);

class Labels {
 public:
  explicit Labels(ProductionFrame& frame) : frame_(frame) {}

  Produto buscarProdutoVaronte(std::int32_t codigo_empresa, const std::string& codigo_produto_fornecedor);
  void validarEtiquetaRecebida(std::int32_t codigo_empresa, EtiquetaLida& etiqueta);
  void setarEtiquetaConsumida(RegistroEntradaProducao& registro);
  void setarItemPedido(std::int32_t sequencial_pedido, EtiquetaLida& etiqueta);

 private:
  ProductionFrame& frame_;
};

}  // namespace varonte::production
