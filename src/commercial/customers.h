#pragma once
// Customers (resource "Cliente"). A customer is an entity (norda_ven.entidade) with a customer
// row (norda_fin.cliente, CODIGO_CLIENTE = the entity's ID_ENTIDADE), the customer role, and its
// links: sales agent, e-mail, default order category, price table and billing kind. Its
// integration identifier is the entity's ID_ENTIDADE.
#include <string>

#include "commercial/commercial_module.h"
#include "db/query.h"
#include "json/value.h"

namespace varonte::commercial {

class Customers {
 public:
  explicit Customers(CommercialModule& module);

  // PUT: registers a customer with all its rows ("Registro Incluido"); failures read "Erro: " +
  // the database's translation, with the existing entity's code for a duplicate CPF/CNPJ.
  json::Value AcceptCliente(const json::Value* jObject);
  // POST: AFiltro "ID_INTEGRACAO" or "CPF_CNPJ" (any case) says what AChave is; missing rows of
  // the customer are created ("Registro Alterado").
  json::Value UpdateCliente(const std::string& AFiltro, const std::string& AChave, const json::Value* jObject);
  // DELETE: inactivates the entity ("Registro Inativado").
  json::Value CancelCliente(const std::string& AFiltro, const std::string& AChave);
  // GET: the entity rows of a CPF/CNPJ as stored, or null.
  json::Value Cliente(const std::string& AChave);

 private:
  json::Value accept(const json::Value* body, std::string& failure_id);
  json::Value update(const std::string& AFiltro, const std::string& AChave, const json::Value* body);
  bool locate_entity(const std::string& AFiltro, const std::string& AChave, const std::string& invalid_filter_ending);
  void check_code(const json::Value* body, const char* key, std::string* kept_text);
  void check_price_table(const std::string& numero_tabela, double codigo_empresa);
  // Starts the link row on its query opened empty; after_insert gives its defaults.
  void new_row(db::Query& query, const char* empty_clause);

  void TEntidadeAfterInsert(db::RowSet& row);
  void TEntidadeBeforePost(db::RowSet& row);
  void TClientesAfterInsert(db::RowSet& row);
  void TClientesBeforePost(db::RowSet& row);
  void TClientesRepresentanteAfterInsert(db::RowSet& row);
  void TEmailAfterInsert(db::RowSet& row);
  void TEmailBeforePost(db::RowSet& row);
  void TEntidadeRelacionadaAfterInsert(db::RowSet& row);
  void TClienteCategoriaPedidoAfterInsert(db::RowSet& row);
  void TClienteTabelaPrecoAfterInsert(db::RowSet& row);
  void TClienteEspecieCobrancaAfterInsert(db::RowSet& row);

  CommercialModule& module_;
  // City of the CEP found by the lookup of AcceptCliente; 0 when none was found or none ran.
  double v_Codigo_Cidade = 0;
  // The default CEP replaces one without a city only while a customer is created: the other
  // operations run no lookup.
  bool creating_ = false;
  // The order category AcceptCliente checked; null when the body names none.
  db::Value categoria_pedido_;

  db::Query TEntidade;
  db::Query TClientes;
  db::Query TClientesRepresentante;
  db::Query TEmail;
  db::Query TEntidadeRelacionada;
  db::Query TClienteCategoriaPedido;
  db::Query TClienteTabelaPreco;
  db::Query TClienteEspecieCobranca;
  db::Query TSituacaoCliente;
  db::Query TTipoEntidade;
};

}  // namespace varonte::commercial
