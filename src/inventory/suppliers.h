#pragma once
// Suppliers (resource "Fornecedor"). A supplier is an entity (norda_ven.entidade) with a
// supplier row (norda_mat.fornecedor), its roles (supplier 3, cattle rancher 5), an optional
// e-mail row and, for a rancher, a rancher row (norda_pec.pecuarista). A rural property
// (norda_pec.propriedade_rural) of an existing rancher is registered through the same resource.
// Its integration identifier is the entity's ID_ENTIDADE, or the property's
// ID_PROPRIEDADE_RURAL. Every write runs under company 1.
#include <optional>
#include <string>

#include "common/integration_module.h"
#include "db/query.h"
#include "json/value.h"

namespace varonte::inventory {

class Suppliers {
 public:
  explicit Suppliers(common::IntegrationModule& module);

  // PUT: registers a supplier or a rural property ("Registro Incluido"); every failure reads
  // "Erro não Catalogado: " + its message.
  json::Value AcceptFornecedor(const json::Value* jObject);
  // POST: AFiltro "ID_INTEGRACAO" or "CPF_CNPJ" (any case) says what AChave is ("Registro Alterado").
  json::Value UpdateFornecedor(const std::string& AFiltro, const std::string& AChave, const json::Value* jObject);
  // DELETE: deactivates the entity ("Registro Inativado").
  json::Value CancelFornecedor(const std::string& AFiltro, const std::string& AChave);
  // GET: the supplier rows of a CPF or CNPJ, or null.
  json::Value Fornecedor(const std::string& AChave);

 private:
  // The bank account the body names; checked against the ERP's banks and accounts.
  struct BankAccount {
    std::string numero_conta = "0";
    double codigo_banco = 0;
  };
  // Whether new rows are always inserted (accept) or the existing row is changed (update).
  enum class Rows { AlwaysNew, ChangeExisting };

  json::Value accept(const json::Value* body);
  BankAccount check_bank_account(const json::Value* body);
  void localizaCodigoBanco(double P_CodigoBanco);
  void localizaNumeroConta(const std::string& P_NumeroConta, double P_CodigoBanco);
  bool locate_entity(const std::string& AFiltro, const std::string& AChave, const std::string& invalid_filter_ending);

  void write_supplier_row(const json::Value* body, const BankAccount& account, Rows rows);
  void write_kind_and_roles(const json::Value* body, Rows rows);
  void set_supplier_kind(const char* tipo_fornecedor);
  void write_producer(const json::Value* body, Rows rows);
  void add_role(int codigo_tipo_entidade, Rows rows);
  void remove_role(int codigo_tipo_entidade);
  bool open_role(int codigo_tipo_entidade);
  std::string write_rural_property(const json::Value* body, Rows rows);
  void write_email(const json::Value* body, Rows rows);

  db::Value entity(const char* field);  // a field of TEntidade's current row; null without a row

  void TEntidadeAfterInsert(db::RowSet& row);
  void TEntidadeBeforePost(db::RowSet& row);
  void TFornecedorAfterInsert(db::RowSet& row);
  void TFornecedorBeforePost(db::RowSet& row);
  void TEmailAfterInsert(db::RowSet& row);
  void TEmailBeforePost(db::RowSet& row);
  void TEntidadeRelacionadaAfterInsert(db::RowSet& row);
  void TPecuaristaAfterInsert(db::RowSet& row);
  void TPropriedadeAfterInsert(db::RowSet& row);
  void TPropriedadeBeforePost(db::RowSet& row);

  common::IntegrationModule& module_;
  db::Query TEntidade;
  db::Query TFornecedor;
  db::Query TEmail;
  db::Query TPecuarista;
  db::Query TPropriedade;
  db::Query TEntidadeRelacionada;
  db::Query TTipoEntidade;
  db::Query TEntidadePropriedade;
  db::Query TContaCorrente;
};

}  // namespace varonte::inventory
