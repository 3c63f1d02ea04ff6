/*
 * Carries one received half-carcass weighing from validarRegistroRecebido through the look-ups
 * into inserirRegistros. The received fields are read straight from the request body. The found
 * fields start at 0 or empty and the look-ups fill them, except the weighing and record ids, which
 * inserirRegistros also writes back once it has created the rows.
 */
#pragma once
// A received slaughter weighing of one half carcass (tregistroRecebido): what the outside
// slaughter line sends, and the ERP identities the look-ups find for it.
#include <cstdint>
#include <string>

#include "db/value.h"

namespace varonte::production {

struct RegistroRecebido {
  // received
  std::string cnpj_industria;
  std::int32_t id_linha_producao = 0;
  db::DateTime data_abate;
  std::string SIF;
  std::string cnpj_produtor;
  std::int32_t lote_abate = 0;
  std::int32_t sequencia_abate = 0;
  std::string banda;
  std::string codigo_especie, codigo_raca, codigo_destino, codigo_tipificacao, codigo_qualidade, codigo_idade;
  // Stored unchanged as SELECIONADO in the carcass import row.
  std::int32_t reclassificar = 0;
  double peso_liquido_carcaca = 0;
  db::DateTime data_producao;
  std::string serial_etiqueta_TR, serial_etiqueta_DT, serial_etiqueta_PA;
  double peso_liquido_tr = 0, peso_liquido_dt = 0, peso_liquido_pa = 0;
  std::string codigo_produto_tr, codigo_produto_dt, codigo_produto_pa;
  // found
  std::int32_t codigo_fornecedor_integracaao = 0;
  std::int32_t codigo_empresa_varonte = 0;
  std::int32_t id_especie_gado_importada = 0;
  std::string sexo_especie_gado;
  std::int32_t id_especie_gado_reclassificada = 0;
  std::int32_t id_idade_importada = 0;
  std::int32_t id_idade_reclassificada = 0;
  std::int32_t id_tipificacao_gado = 0;
  std::int32_t id_qualidade_carcaca = 0;
  std::int32_t id_raca = 0;
  std::int32_t id_tipificacao_carcaca = 0;
  std::int32_t id_classificacao_pesagem = 0;
  std::int32_t id_ordem_compra_gado = 0;
  std::int32_t id_lote_abate = 0;
  std::int32_t id_carcaca_pesagem = 0;
  std::int32_t id_registro_abate = 0;
  // Only the weight of the received band is written: band A goes to PESO1 and band B to PESO2.
  double peso_banda_a = 0, peso_banda_b = 0;
  double sequencial_produto_tr_varonte = 0, sequencial_produto_dt_varonte = 0, sequencial_produto_pa_varonte = 0;
};

}  // namespace varonte::production
