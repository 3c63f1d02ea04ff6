#pragma once
// Outgoing fiscal documents (resource "DocumentoSaida"): sales invoices issued outside the ERP,
// producer notes and returns to suppliers, written with their referenced documents and items and
// taxed by the ERP; or point-of-sale coupons, which the ERP turns into an outgoing document.
// Both then take their status and their entry in the electronic document register. A document
// this service created is removed again with its coupon.
#include <string>

#include "db/query.h"
#include "fiscal/coupons.h"
#include "fiscal/document_steps.h"
#include "fiscal/fiscal_module.h"
#include "fiscal/participants.h"
#include "fiscal/products.h"
#include "json/value.h"

namespace varonte::fiscal {

class OutgoingDocuments {
 public:
  OutgoingDocuments(FiscalModule& module, Participants& participants, Products& products);

  // PUT: answers "Registro Incluido" with the document's sequencial_nota_saida.
  json::Value AcceptDocumentoSaida(const json::Value* jObject);
  // DELETE: answers "Registro Excluido" with the key sent.
  json::Value CancelDocumentoSaida(const std::string& AChave);

 private:
  void write_document(const json::Value& document);
  void write_coupon(const json::Value& document);
  void write_referenced_documents(const json::Value& document);
  void write_item(const json::Value& item);
  void write_interstate_difference(const json::Value& difference);
  void GeraTributacaoNotaAvulsa(const db::Value& sequencial_nota_saida);
  // Status "G", the register entry and then status "I" of a document of the company itself.
  void close_document(const IssueValues& values);
  db::Value document_key() { return TNotaSaida["sequencial_nota_saida"].value(); }

  void TNotaSaidaAfterInsert(db::RowSet& row);
  void TNotaSaidaBeforePost(db::RowSet& row);
  void TNotaSaidaDocumentosAfterInsert(db::RowSet& row);
  void TItemSaidaAfterInsert(db::RowSet& row);
  void TItemSaidaBeforePost(db::RowSet& row);
  void TItemSaidaDifalBeforePost(db::RowSet& row);

  FiscalModule& module_;
  Participants& participants_;
  Products& products_;
  Coupons coupons_;
  ReferencedDocuments referenced_;
  DocumentRegister register_;
  // The issuer indicator of the document being written ("0": the company itself).
  std::string FEmitente;
  db::Query TNotaSaida;
  db::Query TNotaSaidaDocumentos;
  db::Query TItemSaida;
  db::Query TItemSaidaDifal;
  db::Query TFechaNotaSaida;
  db::Query TNotaSaidaPDV;
  db::Query TNotaSaidaDesconto;
  db::Query THistoricoCartaCorrecao;
};

}  // namespace varonte::fiscal
