#pragma once
// Stock movements (resource "MovimentoEstoque"): entries and exits of materials in the stock
// ledger norda_mat.conta_corrente_estoque. A movement is known outside by its ledger row's
// SEQUENCIAL_MATERIAL, drawn from NORDA_MAT.SQ_CONTA_CORRENTE_ESTOQUE when it is created.
#include <string>

#include "common/integration_module.h"
#include "db/query.h"
#include "json/value.h"

namespace varonte::inventory {

class StockMovements {
 public:
  explicit StockMovements(common::IntegrationModule& module);

  // PUT: checks document, operation, kind, store and material, refuses a document already
  // entered for that store and material, and inserts the ledger row ("Registro Incluido").
  json::Value AcceptMovimentoEstoque(const json::Value* jObject);
  // POST: changes the row; its date, operation, store and material cannot change.
  json::Value UpdateMovimentoEstoque(const std::string& AChave, const json::Value* jObject);
  // DELETE: removes the row ("Registro Excluido").
  json::Value CancelMovimentoEstoque(const std::string& AChave);
  // GET: the row as a one-element array, or null.
  json::Value MovimentoEstoque(const std::string& AChave);

 private:
  bool locate(const std::string& AChave);
  void check_unchanged(const json::Value* body, const char* member, const std::string& stored,
                       const char* message) const;
  void TMovimentoEstoqueAfterInsert(db::RowSet& row);
  void TMovimentoEstoqueBeforePost(db::RowSet& row);

  common::IntegrationModule& module_;
  db::Query TMovimentoEstoque;
  db::Query TTipoMovimentacao;
  db::Query TAlmoxarifado;
  db::Query TMaterial;
};

}  // namespace varonte::inventory
