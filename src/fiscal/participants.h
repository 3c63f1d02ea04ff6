#pragma once
// The counterpart of a fiscal document (the supplier of an incoming document, the customer of an
// outgoing document or coupon): its entity, supplier or customer record, relationship and
// e-mail, registered or updated from the document's "participante_dados".
#include <string>

#include "db/query.h"
#include "fiscal/fiscal_module.h"
#include "json/value.h"

namespace varonte::fiscal {

class Participants {
 public:
  explicit Participants(FiscalModule& module);

  // Does nothing without "participante_dados"; P_Tipo "NE" registers a supplier, "NS" and
  // "PDV" a customer.
  void InsereEntidadeClienteFornecedor(const json::Value& document, const std::string& tipo);
  // Checks the data of a counterpart about to be created: kind "F" supplier, "C" customer.
  void ValidaDadosParticipante(const json::Value& data, const std::string& kind, const std::string& tipo_documento,
                               const std::string& cpf, const std::string& cnpj);
  // Makes sure the entity has a relationship of the type (1 customer, 3 supplier).
  void InsereEntidadeRelacionada(int tipo_entidade, const db::Value& id_entidade);

 private:
  void TEntidadeAfterInsert(db::RowSet& row);
  void TEntidadeBeforePost(db::RowSet& row);
  void TFornecedorAfterInsert(db::RowSet& row);
  void TFornecedorBeforePost(db::RowSet& row);
  void TClientesAfterInsert(db::RowSet& row);
  void TClientesBeforePost(db::RowSet& row);
  void TEmailAfterInsert(db::RowSet& row);
  void TEntidadeRelacionadaAfterInsert(db::RowSet& row);
  // Opens the counterpart's record, validates it when it is new, fills it and applies it.
  void register_record(db::Query& query, const char* parameter, const db::Value& value, const json::Value& data,
                       const std::string& kind, const std::string& tipo, const std::string& cpf,
                       const std::string& cnpj);

  FiscalModule& module_;
  db::Query TEntidade;
  db::Query TFornecedor;
  db::Query TClientes;
  db::Query TEmail;
  db::Query TEntidadeRelacionada;
  db::Query TTipoEntidade;
  db::Value relationship_type_;
};

}  // namespace varonte::fiscal
