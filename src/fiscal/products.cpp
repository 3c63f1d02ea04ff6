/*
 * Keeps the master rows behind a document item: the material, the sales product and their stock
 * rows, through cached-update queries that the module's apply step writes.
 * InsereAtualizaMaterialProdutoServico is the entry point: it opens the row by the item's code,
 * fills it from the item when AtualizaProduto allows, applies it and then adds any missing stock
 * rows. The after-insert hooks fill defaults, many read from the parameter row by the module's
 * FTipoMaterial, and the before-post hooks copy the item-named alias columns into the real ones.
 * State is shared through the module: FCodigoMaterialProduto, set while the material is handled,
 * becomes the material of a new product row and the material AlmoxarifadoProduto looks up for
 * non-product natures.
 */
#include "fiscal/products.h"

#include "common/converter.h"
#include "fiscal/field_list.h"
#include "fiscal/fiscal_values.h"
#include "fiscal/row_handlers.h"

namespace varonte::fiscal {
namespace {

// Materials of the nature are found by their own code or, only for nature "P", through the product
// whose codigo_produto equals the given code, so a product code also reaches its material. Columns
// are also selected under the item's names (codigo_produto, unidade_medida, descricao, gtin,
// natureza_item) so RecordFromJSONObject can fill them; TMaterialBeforePost copies codigo_produto,
// descricao, unidade_medida and gtin into their real columns.
db::QueryDef material() {
  return {.sql = {"select codigo_material, codigo_material codigo_produto, codigo_grupo, codigo_familia, "
                  "codigo_identificacao, codigo_unidade_medida, codigo_unidade_medida unidade_medida, nome, nome "
                  "descricao, xyz, codigo_barra, codigo_barra gtin, periodo_utilizacao, codigo_almoxarifado, "
                  "codigo_marca, tipo_material, tipo_material natureza_item, forma_compra, sequencial_grupo_icms, "
                  "peso_liquido, peso_bruto, utiliza_lote_validade, ncm, situacao, tipo_validacao_durabilidade, "
                  "id_classificacao_fiscal, id_tipo_item_efd, data_criacao, data_alteracao, data_visto, "
                  "ultima_conferencia, agendamento_compra, padrao_codigo_barra, aplicacao_direta, "
                  "permitir_alteracao_Compra, minimo_participante, estoque_minimo, estoque_maximo, preco_vista, "
                  "preco_prazo, preco_atacado, custo_mercado, durabilidade_epi, lote_economico, habilita_faturamento, "
                  "destaca_ipi_base_calculo_icms, papel_imune, reducao_icms from norda_mat.material where "
                  "tipo_material = :tipo_material and ((codigo_material = :codigo_material) or (codigo_material "
                  "in(select codigo_material from norda_ven.produto produto where produto.codigo_produto = "
                  ":codigo_material and :tipo_material = 'P')))"},
          .fields = field_list(
              "codigo_material:NK codigo_grupo:N codigo_familia:N codigo_identificacao:N codigo_unidade_medida:T "
              "nome:T xyz:T codigo_barra:T periodo_utilizacao:T codigo_almoxarifado:N codigo_marca:N "
              "tipo_material:T forma_compra:T sequencial_grupo_icms:N peso_liquido:N peso_bruto:N "
              "utiliza_lote_validade:T ncm:T situacao:T tipo_validacao_durabilidade:T id_classificacao_fiscal:N "
              "id_tipo_item_efd:N padrao_codigo_barra:T codigo_produto:N-R unidade_medida:T- descricao:T- gtin:T- "
              "natureza_item:T- data_criacao:D- aplicacao_direta:N- permitir_alteracao_compra:T- "
              "minimo_participante:N- estoque_minimo:N- estoque_maximo:N- preco_vista:N- preco_prazo:N- "
              "preco_atacado:N- custo_mercado:N- durabilidade_epi:N- lote_economico:N- habilita_faturamento:N- "
              "destaca_ipi_base_calculo_icms:N- papel_imune:N- data_visto:D- ultima_conferencia:D- "
              "agendamento_compra:D- reducao_icms:N- data_alteracao:D"),
          .cached_updates = true};
}

// The product table has no ncm column, so a blank 20-character ncm is selected to give the item's
// NCM a place; TProdutoBeforePost reads it to find the fiscal classification. unidade_medida and
// gtin are the item's names for codigo_unidade_medida and codigo_barra, copied back by the same
// hook.
db::QueryDef produto() {
  return {.sql = {"select sequencial_produto, codigo_produto, sequencial_linha, codigo_unidade_medida, "
                  "codigo_unidade_medida unidade_medida, aliquota_icms, aliquota_ipi, peso_bruto, peso_liquido, "
                  "especie_volume, lpad(' ',20,' ')ncm, marca, descricao, sequencial_grupo_icms, tributa_ipi, "
                  "descricao_faturamento, codigo_situacao_tributaria, quantidade_caixa, situacao, usuario_aprovacao, "
                  "dias_validade, dias_incubacao, codigo_almoxarifado, codigo_material, preco_venda, codigo_barra, "
                  "codigo_barra gtin, alterado, forma_expedicao, custo_preco_venda, volume, romaneio_composicao, "
                  "substituicao_pis_cofins, metodo_conversao_unidade, id_classificacao_fiscal, substituicao_retencao, "
                  "aliquota_retencao, desconta_diferenca_icms, embalagem_individual, embalagem_coletiva, "
                  "converte_caixa, tipo_frete, credito_presumido, comestivel, tipo_classificacao, sexo, "
                  "utiliza_pagamento_icms, permite_carregar_producao_dia, tara_producao, principal, "
                  "quantidade_minima_pecas, quantidade_maxima_pecas, natureza, destaca_ipi_base_calculo_icms, "
                  "permite_pedido_sem_leitor, movimentacao_producao, tipo_unidade_expedicao, tara_carretilha, "
                  "tara_gancheira, apuracao_quantidade_expedida, rendimento_composto, fator_rastreabilidade_desossa, "
                  "utiliza_gancheira, valida_producao_peso_padrao, variacao_peso_padrao_minimo, "
                  "variacao_peso_padrao_maximo, percentual_limite_peso, tipo_peso_padrao, pertence_varias_familias, "
                  "forma_expedicao_padrao, exige_expedir_todas_etiquetas, multiplas_etq_expedicao, "
                  "imprimir_etiqueta_producao, forma_movimentacao, epdv_quantidade_secundaria, "
                  "enderecar_automaticamente, tara_vara, validar_limite_peso, tipo_limite_peso, padrao_codigo_barra, "
                  "exige_etiqueta_interna, codigo_familia, codigo_grupo, codigo_identificacao, codigo_marca, "
                  "id_tipo_item_efd, tipo_linha, rendimento_padrao, permite_peso_padrao, emitir_etiqueta, papel_imune "
                  "from norda_ven.produto where codigo_produto = :codigo_produto"},
          .fields = field_list(
              "sequencial_produto:NK codigo_produto:T sequencial_linha:N codigo_unidade_medida:T aliquota_icms:N "
              "aliquota_ipi:N peso_bruto:N peso_liquido:N especie_volume:T marca:T descricao:T "
              "sequencial_grupo_icms:N tributa_ipi:N descricao_faturamento:T codigo_situacao_tributaria:T "
              "quantidade_caixa:N situacao:N usuario_aprovacao:N dias_validade:N dias_incubacao:N "
              "codigo_almoxarifado:N codigo_material:N preco_venda:N codigo_barra:T alterado:N forma_expedicao:T "
              "custo_preco_venda:N volume:N romaneio_composicao:N substituicao_pis_cofins:N "
              "metodo_conversao_unidade:T id_classificacao_fiscal:N substituicao_retencao:N aliquota_retencao:N "
              "desconta_diferenca_icms:N embalagem_individual:N embalagem_coletiva:N converte_caixa:T tipo_frete:T "
              "credito_presumido:N comestivel:N tipo_classificacao:T sexo:T utiliza_pagamento_icms:N "
              "permite_carregar_producao_dia:N tara_producao:N principal:N quantidade_minima_pecas:N "
              "quantidade_maxima_pecas:N natureza:T destaca_ipi_base_calculo_icms:N permite_pedido_sem_leitor:N "
              "movimentacao_producao:T tipo_unidade_expedicao:T tara_carretilha:N tara_gancheira:N "
              "apuracao_quantidade_expedida:NR rendimento_composto:NR fator_rastreabilidade_desossa:NR "
              "utiliza_gancheira:NR valida_producao_peso_padrao:NR variacao_peso_padrao_minimo:NR "
              "variacao_peso_padrao_maximo:NR percentual_limite_peso:NR tipo_peso_padrao:TR "
              "pertence_varias_familias:N forma_expedicao_padrao:TR exige_expedir_todas_etiquetas:N "
              "multiplas_etq_expedicao:N imprimir_etiqueta_producao:NR forma_movimentacao:T "
              "epdv_quantidade_secundaria:N enderecar_automaticamente:N tara_vara:N validar_limite_peso:N "
              "tipo_limite_peso:T padrao_codigo_barra:T exige_etiqueta_interna:N codigo_familia:N codigo_grupo:N "
              "codigo_identificacao:N codigo_marca:N id_tipo_item_efd:N tipo_linha:N rendimento_padrao:N "
              "permite_peso_padrao:N emitir_etiqueta:N papel_imune:N unidade_medida:T- ncm:T- gtin:T-"),
          .cached_updates = true};
}

}  // namespace

// TEstoque selects only rows keyed storeroom 0 and material 0; register_stock opens it just to
// fill a row from the item, and the real keys come from its hooks and the item. TEstoqueVenda has
// no hooks, so register_sales_stock sets each of its fields itself.
Products::Products(FiscalModule& module)
    : module_(module),
      TMaterial(module.connection(), material()),
      TProduto_(module.connection(), produto()),
      TEstoque(module.connection(),
               {.sql = {"select codigo_almoxarifado, codigo_material, codigo_material codigo_produto, "
                        "codigo_unidade_medida, codigo_unidade_medida unidade_medida, codigo_identificacao, xyz from "
                        "norda_mat.estoque where codigo_almoxarifado = 0 and codigo_material = 0"},
                .fields = field_list("codigo_almoxarifado:NK codigo_material:NK codigo_unidade_medida:T "
                                     "codigo_identificacao:N xyz:T codigo_produto:N-R unidade_medida:T-"),
                .cached_updates = true}),
      TEstoqueVenda(module.connection(),
                    {.sql = {"select codigo_almoxarifado,codigo_material,codigo_unidade_medida,codigo_identificacao,"
                             "xyz from norda_mat.estoque e"},
                     .fields = field_list("codigo_almoxarifado:NK codigo_material:NK codigo_unidade_medida:T "
                                          "codigo_identificacao:N xyz:T"),
                     .cached_updates = true}) {
  // The hooks read the module's current FTipoMaterial and FCodigoMaterialProduto when they fire,
  // so those must be set before a row is inserted or posted.
  TMaterial.after_insert = [this](db::RowSet& row) { TMaterialAfterInsert(row); };
  TMaterial.before_post = [this](db::RowSet& row) { TMaterialBeforePost(row); };
  TProduto_.after_insert = [this](db::RowSet& row) { TProdutoAfterInsert(row); };
  TProduto_.before_post = [this](db::RowSet& row) { TProdutoBeforePost(row); };
  TEstoque.after_insert = [this](db::RowSet& row) { TEstoqueAfterInsert(row); };
  TEstoque.before_post = [this](db::RowSet& row) { TEstoqueBeforePost(row); };
}

// Example: prefix "codigo_grupo_" with nature "M" reads the parameter "codigo_grupo_material"; a
// nature other than P, M or S yields a null value.
db::Value Products::by_nature(const std::string& prefix) {
  const std::string& nature = module_.FTipoMaterial;
  if (nature == "P") return module_.context().parameter(prefix + "produto");
  if (nature == "M") return module_.context().parameter(prefix + "material");
  if (nature == "S") return module_.context().parameter(prefix + "servico");
  return {};
}

// Reopens the product query on the code; true when the product exists, and its row is then the
// current one read by value_of and TEstoqueBeforePost.
bool Products::open_produto(double codigo_produto) {
  TProduto_.close();
  TProduto_.param("codigo_produto").set_float(codigo_produto);
  TProduto_.open();
  return !TProduto_.is_empty();
}

// Two paths, chosen by FAtivaCadProdutoSuprimento and the nature: with the flag 1 and nature "P"
// only the product row is kept; otherwise the material row is kept, and for nature "P", or for "M"
// with the flag 0, a product row too. A default sales stock row is added only when the master row
// was not found and a material code is known.
void Products::InsereAtualizaMaterialProdutoServico(const json::Value& item, double) {
  const std::string& nature = module_.FTipoMaterial;
  const double code = lenient_number(item, "codigo_produto", module_.format());
  bool new_material = false;
  const bool product_only = module_.FAtivaCadProdutoSuprimento == 1 && nature == "P";
  db::Value sales_stock_material;
  if (product_only) {
    // No material is registered here, so a new product has no material of its own.
    module_.FCodigoMaterialProduto = db::Value{};
    // On this path new_material means the product was not found.
    new_material = !open_produto(code);
    // AtualizaProduto decides whether the item may overwrite the row; after applying, the product
    // is reopened so codigo_material reflects the stored row.
    if (module_.lookups().AtualizaProduto(code, "P")) {
      TProduto_.edit();
      common::RecordFromJSONObject(TProduto_, item);
      module_.apply(TProduto_);
      open_produto(code);
    }
    // Stock rows are kept by material: a product without one has none.
    sales_stock_material = value_of(TProduto_, "codigo_material");
    // The check looks for a stock row whose material code equals the item's code in the storeroom
    // configured for the nature.
    if (!db::is_null(sales_stock_material) && !existeAlmoxarifadoEstoqueProduto(code, almoxarifadoParametrizado()))
      register_stock(item);
  } else {
    // The nature binds tipo_material, so a code used by materials of another nature is not
    // matched; with "P" the code may also be a product code.
    TMaterial.close();
    TMaterial.param("codigo_material").set_float(code);
    TMaterial.param("tipo_material").set_string(nature);
    TMaterial.open();
    new_material = TMaterial.is_empty();
    // When AtualizaProduto refuses, the row is left as opened and nothing is applied.
    if (module_.lookups().AtualizaProduto(code, nature)) {
      TMaterial.edit();
      common::RecordFromJSONObject(TMaterial, item);
      module_.apply(TMaterial);
    }
    // Set before the product row is opened below, because TProdutoAfterInsert copies it into a new
    // product's codigo_material.
    module_.FCodigoMaterialProduto = value_of(TMaterial, "codigo_material");
    sales_stock_material = module_.FCodigoMaterialProduto;
    // The stock row is written even when the update was refused, whenever none exists for the code
    // in the configured storeroom.
    if (!existeAlmoxarifadoEstoqueProduto(code, almoxarifadoParametrizado())) register_stock(item);
    // Example: flag 0 with nature "M" keeps both a material and a product row; flag 1 with "M", or
    // any "S", keeps only the material.
    if (nature == "P" || (module_.FAtivaCadProdutoSuprimento == 0 && nature == "M")) {
      const bool new_product = !open_produto(code);
      // Unlike the material, the product is filled and applied with no AtualizaProduto check.
      TProduto_.edit();
      common::RecordFromJSONObject(TProduto_, item);
      module_.apply(TProduto_);
      // The package call needs the material code, and only runs for a product that was not found
      // before it was applied.
      if (new_product) SetarParametrosInciaisProduto(value_of(TMaterial, "codigo_material"));
    }
  }
  // Skipped for an existing master row and, on the product-only path, for a product without a
  // material.
  if (new_material && !db::is_null(sales_stock_material)) register_sales_stock(item, sales_stock_material);
}

// The new row's keys come from TEstoque's hooks: the storeroom by nature, and codigo_material from
// the product row on the product-only path or from the item's codigo_produto otherwise.
void Products::register_stock(const json::Value& item) {
  TEstoque.close();
  TEstoque.open();
  TEstoque.edit();
  common::RecordFromJSONObject(TEstoque, item);
  module_.apply(TEstoque);
}

// Adds the row in the default sales storeroom only when none exists there for the material, so
// repeated calls leave one row.
void Products::register_sales_stock(const json::Value& item, const db::Value& codigo_material) {
  const db::Value store = module_.context().parameter("almoxarifado_padrao_venda");
  if (!module_.context()
           .lookup("select 1 from norda_mat.estoque e where e.codigo_almoxarifado = :codigo_almoxarifado and "
                   "e.codigo_material = :codigo_material",
                   {{"codigo_almoxarifado", store}, {"codigo_material", codigo_material}})
           ->is_empty())
    return;
  TEstoqueVenda.close();
  TEstoqueVenda.open();
  TEstoqueVenda.append();
  TEstoqueVenda["codigo_material"].set(codigo_material);
  // The unit is the item's unidade_medida text, since this hookless query gets no alias copy.
  TEstoqueVenda["codigo_unidade_medida"].set_string(text_of(item, "unidade_medida"));
  TEstoqueVenda["codigo_almoxarifado"].set(store);
  TEstoqueVenda["codigo_identificacao"].set(by_nature("codigo_identificacao_"));
  TEstoqueVenda.post();
  module_.apply(TEstoqueVenda);
}

// For nature "P" the product code is used as the material code; otherwise the material set by the
// last InsereAtualizaMaterialProdutoServico call, so that call must come first. Only stock rows
// whose storeroom belongs to the company count; the first row found wins, and with none the
// configured storeroom is used.
double Products::AlmoxarifadoProduto(double codigo_produto, double codigo_empresa) {
  const db::Value material =
      module_.FTipoMaterial == "P" ? db::Value{codigo_produto} : module_.FCodigoMaterialProduto;
  auto store = module_.context().lookup(
      "select e.codigo_almoxarifado from norda_mat.estoque e, norda_mat.almoxarifado a where e.codigo_almoxarifado = "
      "a.codigo_almoxarifado and e.codigo_material = :material and a.codigo_empresa = :empresa",
      {{"material", material}, {"empresa", codigo_empresa}});
  if (!store->is_empty()) return store->field("codigo_almoxarifado").as_float();
  return almoxarifadoParametrizado();
}

// Returns 0 for a nature other than P, M or S; for example nature "S" reads
// codigo_almoxarifado_servico.
double Products::almoxarifadoParametrizado() {
  const std::string& nature = module_.FTipoMaterial;
  if (nature != "P" && nature != "M" && nature != "S") return 0;
  return module_.context().parameter_number(nature == "P"   ? "codigo_almoxarifado_produto"
                                            : nature == "M" ? "codigo_almoxarifado_material"
                                                            : "codigo_almoxarifado_servico");
}

// The given product code is compared with codigo_material, the column TEstoqueBeforePost fills
// from codigo_produto when the item gives no material.
bool Products::existeAlmoxarifadoEstoqueProduto(double codigo_produto, double codigo_almoxarifado) {
  return !module_.context()
              .lookup("select 1 from norda_mat.estoque e where e.codigo_material = :codigo_material and "
                      "e.codigo_almoxarifado = :codigo_almoxarifado",
                      {{"codigo_material", codigo_produto}, {"codigo_almoxarifado", codigo_almoxarifado}})
              ->is_empty();
}

// The procedure is executed directly rather than through module_.apply, with the material code as
// its only argument.
void Products::SetarParametrosInciaisProduto(const db::Value& codigo_material) {
  db::Query block(module_.connection(),
                  {.sql = {"begin norda_ven.pkg_produto.setar_parametros_inciais(:Codigo_Material); end;"}});
  block.param("Codigo_Material").set(codigo_material);
  block.execute();
}

// Defaults for a new material: fixed codes and flags, zero prices and stock limits, weights and
// economic lot 1; then, for P, M or S, grouping, identification, storeroom, brand and ICMS group
// come from the parameter row by nature, and only services get aplicacao_direta 1.
void Products::TMaterialAfterInsert(db::RowSet& row) {
  const std::string& nature = module_.FTipoMaterial;
  row["tipo_material"].set_string(nature);
  row["periodo_utilizacao"].set_string("C");
  row["xyz"].set_string("X");
  row["permitir_alteracao_compra"].set_string("N");
  row["forma_compra"].set_string("PC");
  row["minimo_participante"].set_float(3);
  for (const char* field : {"estoque_minimo", "estoque_maximo", "preco_vista", "preco_prazo", "preco_atacado",
                            "custo_mercado", "durabilidade_epi", "habilita_faturamento", "destaca_ipi_base_calculo_icms",
                            "papel_imune", "reducao_icms"})
    row[field].set_float(0);
  row["utiliza_lote_validade"].set_string("N");
  row["tipo_validacao_durabilidade"].set_string("M");
  row["lote_economico"].set_float(1);
  row["peso_liquido"].set_float(1);
  row["peso_bruto"].set_float(1);
  // Another nature keeps only the fixed defaults, since by_nature would yield nulls.
  if (nature != "P" && nature != "M" && nature != "S") return;
  row["codigo_grupo"].set(by_nature("codigo_grupo_"));
  row["codigo_familia"].set(by_nature("codigo_familia_"));
  row["codigo_identificacao"].set(by_nature("codigo_identificacao_"));
  row["codigo_almoxarifado"].set(by_nature("codigo_almoxarifado_"));
  row["codigo_marca"].set(by_nature("codigo_marca_"));
  row["sequencial_grupo_icms"].set(by_nature("sequencial_grupo_icms_"));
  row["aplicacao_direta"].set_float(nature == "S" ? 1 : 0);
}

// The item's code fills codigo_material only when the row has none, so an existing material keeps
// its key.
void Products::TMaterialBeforePost(db::RowSet& row) {
  if (!row["codigo_produto"].is_null() && row["codigo_material"].is_null())
    row["codigo_material"].set(row["codigo_produto"].value());
  copy_when_not_null(row, "descricao", "nome");
  copy_when_not_null(row, "unidade_medida", "codigo_unidade_medida");
  copy_when_not_null(row, "gtin", "codigo_barra");
  // Incoming documents and materials of type "M" always get pattern "UI"; otherwise the pattern is
  // derived from the GTIN, and without a GTIN it is left as it was.
  if (module_.FTipoNotaMaterial == "NE" || row["tipo_material"].as_string() == "M")
    row["padrao_codigo_barra"].set_string("UI");
  else if (!row["gtin"].is_null())
    row["padrao_codigo_barra"].set_string(module_.checks().LocalizaPadraoCodigoBarra(row["gtin"].as_string()));
  // The classification is looked up from the ncm only when a GTIN is present.
  if (!row["gtin"].is_null())
    row["id_classificacao_fiscal"].set_float(module_.lookups().LocalizaClassificacaoFiscal(row["ncm"].as_string()));
  row["id_tipo_item_efd"].set_float(module_.lookups().LocalizaTipoItemEfd("04"));
}

// Defaults for a new product: a key from the sq_produto sequence, grouping and line codes from the
// parameter row's product columns, the material kept in the module, many zero or one flags, 99 as
// maximum pieces and fixed text codes.
void Products::TProdutoAfterInsert(db::RowSet& row) {
  const FiscalContext& context = module_.context();
  row["sequencial_produto"].set_float(module_.Sequence("norda_ven.sq_produto"));
  for (const auto& [field, column] : {std::pair{"codigo_grupo", "codigo_grupo_produto"},
                                      {"codigo_familia", "codigo_familia_produto"},
                                      {"codigo_identificacao", "codigo_identificacao_produto"},
                                      {"codigo_almoxarifado", "codigo_almoxarifado_produto"},
                                      {"codigo_marca", "codigo_marca_produto"},
                                      {"sequencial_grupo_icms", "sequencial_grupo_icms_produto"},
                                      {"sequencial_linha", "sequencial_linha_produto"}})
    row[field].set(context.parameter(column));
  // Null on the product-only path, where InsereAtualizaMaterialProdutoServico clears it before
  // opening the product.
  row["codigo_material"].set(module_.FCodigoMaterialProduto);
  for (const char* field :
       {"tributa_ipi", "aliquota_ipi", "substituicao_pis_cofins", "substituicao_retencao", "volume",
        "romaneio_composicao", "peso_bruto", "peso_liquido", "desconta_diferenca_icms", "credito_presumido",
        "comestivel", "embalagem_individual", "embalagem_coletiva", "utiliza_pagamento_icms",
        "permite_carregar_producao_dia", "destaca_ipi_base_calculo_icms", "tara_carretilha", "tara_gancheira",
        "rendimento_composto", "utiliza_gancheira", "valida_producao_peso_padrao", "variacao_peso_padrao_minimo",
        "variacao_peso_padrao_maximo", "percentual_limite_peso", "apuracao_quantidade_expedida",
        "fator_rastreabilidade_desossa", "tara_producao", "rendimento_padrao", "permite_peso_padrao",
        "emitir_etiqueta", "pertence_varias_familias", "exige_expedir_todas_etiquetas", "multiplas_etq_expedicao",
        "enderecar_automaticamente", "tara_vara", "validar_limite_peso", "exige_etiqueta_interna",
        "aliquota_retencao", "papel_imune"})
    row[field].set_float(0);
  for (const char* field : {"quantidade_caixa", "principal", "quantidade_minima_pecas", "permite_pedido_sem_leitor",
                            "imprimir_etiqueta_producao", "epdv_quantidade_secundaria", "tipo_linha"})
    row[field].set_float(1);
  row["quantidade_maxima_pecas"].set_float(99);
  for (const auto& [field, value] :
       {std::pair{"especie_volume", "CX"}, {"converte_caixa", "A"}, {"tipo_peso_padrao", "A"},
        {"metodo_conversao_unidade", "E"}, {"tipo_frete", "C"}, {"forma_movimentacao", "C"},
        {"tipo_classificacao", "CCO"}, {"marca", "VARONTE"}, {"natureza", "P"}, {"sexo", "S"},
        {"movimentacao_producao", "M"}, {"tipo_unidade_expedicao", "U"}, {"forma_expedicao_padrao", "L"},
        {"tipo_limite_peso", "L"}})
    row[field].set_string(value);
}

// The GTIN drives the barcode, its pattern and the fiscal classification, looked up from the ncm
// text placed in the blank ncm column; without a GTIN those fields are left as they were.
void Products::TProdutoBeforePost(db::RowSet& row) {
  copy_when_not_null(row, "descricao", "descricao_faturamento");
  copy_when_not_null(row, "unidade_medida", "codigo_unidade_medida");
  if (!row["gtin"].is_null()) {
    row["codigo_barra"].set(row["gtin"].value());
    row["padrao_codigo_barra"].set_string(module_.checks().LocalizaPadraoCodigoBarra(row["gtin"].as_string()));
    row["id_classificacao_fiscal"].set_float(module_.lookups().LocalizaClassificacaoFiscal(row["ncm"].as_string()));
  }
  row["id_tipo_item_efd"].set_float(module_.lookups().LocalizaTipoItemEfd("04"));
}

// by_nature reads the same codigo_almoxarifado_* parameter column as almoxarifadoParametrizado, so
// both name the same storeroom.
void Products::TEstoqueAfterInsert(db::RowSet& row) {
  row["codigo_identificacao"].set(by_nature("codigo_identificacao_"));
  row["codigo_almoxarifado"].set(by_nature("codigo_almoxarifado_"));
}

// On the product-only path the material comes from the current product row, as no material row is
// handled; otherwise codigo_produto stands in for an empty codigo_material.
void Products::TEstoqueBeforePost(db::RowSet& row) {
  if (module_.FTipoMaterial == "P" && module_.FAtivaCadProdutoSuprimento == 1)
    row["codigo_material"].set(value_of(TProduto_, "codigo_material"));
  else if (!row["codigo_produto"].is_null() && row["codigo_material"].is_null())
    row["codigo_material"].set(row["codigo_produto"].value());
  copy_when_not_null(row, "unidade_medida", "codigo_unidade_medida");
}

}  // namespace varonte::fiscal
