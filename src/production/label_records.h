#pragma once
// Records of the label operations: an ERP product (tproduto), a label read for a shipment
// (tEtiquetaLida), and the active production order and received consumption of a line.
#include <cstdint>
#include <string>

#include "db/value.h"

namespace varonte::production {

struct Produto {
  double sequencial = 0;  // sequencial_produto, an integer
  std::string codigo;
  std::string descricao;
};

struct EtiquetaLida {
  std::string serial_etiqueta;
  std::string codigo_produto;
  std::int32_t quantidade = 0;
  double peso_bruto = 0;
  double peso_liquido = 0;
  Produto produto;
  double id_lote_entrada = 0;
  double id_item_pedido = 0;
  std::int32_t codigo_almoxarifado = 0;
  db::DateTime data_impressa;
};

// The active production order found for a call (top).
struct OrdemProducao {
  std::int32_t id_ordem_producao = 0;
  std::int32_t id_tabela_pcp = 0;
  std::int32_t id_parametro_lote = 0;
  std::int32_t id_item_tabela_pcp = 0;
  db::Value id_layout_exp;
  db::Value id_idioma;
  std::int32_t id_tipo_movimentacao = 0;
  std::string especie_movimentacao;
  std::int32_t codigo_almoxarifado = 0;
  db::Value id_endereco_almoxarifado;
};

// A received raw-material consumption (tregistroRecebidoEntradaProducao); the label's values
// stay null where the label has none.
struct RegistroEntradaProducao {
  std::int32_t id_linha_producao = 0;
  std::string numero_op;  // never received; part of the log identifier
  std::string serial_etiqueta;
  std::string codigo_produto;
  db::Value banda, tipo_peca;
  std::int32_t quantidade = 0;
  double peso_liquido = 0;
  db::DateTime data_consumo;
  OrdemProducao ordem_producao;
  std::int32_t id_pesagem_desossa = 0;
  std::int32_t id_lote_entrada = 0;
  db::Value id_registro_abate, id_tipificacao_gado, id_especie_gado, id_qualidade_carcaca;
  std::int32_t codigo_empresa_varonte = 0;
  Produto produto;
};

}  // namespace varonte::production
