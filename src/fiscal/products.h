#pragma once
// The products, materials and services that document items name: registered when their code is
// new, updated from the item where the code ranges allow, with a stock row in the item's
// storeroom and, for a new item, one in the company's default sales storeroom.
#include <string>

#include "db/query.h"
#include "fiscal/fiscal_module.h"
#include "json/value.h"

namespace varonte::fiscal {

class Products {
 public:
  explicit Products(FiscalModule& module);

  // Registers or updates the item's master data and stock rows; the module's FTipoMaterial,
  // FTipoNotaMaterial and FAtivaCadProdutoSuprimento are set by the caller.
  void InsereAtualizaMaterialProdutoServico(const json::Value& item, double codigo_empresa);
  // The storeroom of an incoming item in the company, else the one configured for its nature.
  double AlmoxarifadoProduto(double codigo_produto, double codigo_empresa);
  double almoxarifadoParametrizado();
  bool existeAlmoxarifadoEstoqueProduto(double codigo_produto, double codigo_almoxarifado);
  void SetarParametrosInciaisProduto(const db::Value& codigo_material);

  // The product row of the last product item (its material is the item row's material).
  db::Query& TProduto() { return TProduto_; }

 private:
  bool open_produto(double codigo_produto);
  void register_stock(const json::Value& item);
  void register_sales_stock(const json::Value& item, const db::Value& codigo_material);
  // A column of the parameter row by the current nature: "<prefix>produto", "..._material" or
  // "..._servico"; null for another nature.
  db::Value by_nature(const std::string& prefix);

  void TMaterialAfterInsert(db::RowSet& row);
  void TMaterialBeforePost(db::RowSet& row);
  void TProdutoAfterInsert(db::RowSet& row);
  void TProdutoBeforePost(db::RowSet& row);
  void TEstoqueAfterInsert(db::RowSet& row);
  void TEstoqueBeforePost(db::RowSet& row);

  FiscalModule& module_;
  db::Query TMaterial;
  db::Query TProduto_;
  db::Query TEstoque;
  db::Query TEstoqueVenda;
};

}  // namespace varonte::fiscal
