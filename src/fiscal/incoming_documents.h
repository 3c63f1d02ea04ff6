#pragma once
// Incoming fiscal documents (resource "DocumentoEntrada"): purchase invoices, producer notes and
// returns from customers, written whole in one transaction (header, referenced documents, items
// with their retention and interstate-difference columns, taxation, closing, the electronic
// document register), and removed again when this service created them.
#include <string>

#include "db/query.h"
#include "fiscal/document_steps.h"
#include "fiscal/fiscal_module.h"
#include "fiscal/participants.h"
#include "fiscal/products.h"
#include "json/value.h"

namespace varonte::fiscal {

class IncomingDocuments {
 public:
  IncomingDocuments(FiscalModule& module, Participants& participants, Products& products);

  // PUT: answers "Registro Incluido" with the new sequencial_nota_entrada.
  json::Value AcceptDocumentoEntrada(const json::Value* jObject);
  // DELETE: answers "Registro Excluido" with the key sent.
  json::Value CancelDocumentoEntrada(const std::string& AChave);

 private:
  void write_referenced_documents(const json::Value& document);
  void write_items(const json::Value& document, double codigo_empresa);
  void write_item(const json::Value& item, double codigo_empresa);
  void write_retention(const json::Value& item);
  void write_interstate_difference(const json::Value& item);
  void update_register(const IssueValues& values);
  void set_status(const std::string& situacao);
  db::Value document_key() { return TNotaEntrada["sequencial_nota_entrada"].value(); }

  void TNotaEntradaAfterInsert(db::RowSet& row);
  void TNotaEntradaBeforePost(db::RowSet& row);
  void TNotaEntradaDocumentosAfterInsert(db::RowSet& row);
  void TNotaEntradaDocumentosBeforePost(db::RowSet& row);
  void TItemEntradaAfterInsert(db::RowSet& row);
  void TItemEntradaBeforePost(db::RowSet& row);
  void TItemEntradaPrevBeforePost(db::RowSet& row);
  void TItemEntradaDifalBeforePost(db::RowSet& row);

  FiscalModule& module_;
  Participants& participants_;
  Products& products_;
  db::Query TNotaEntrada;
  db::Query TNotaEntradaDocumentos;
  ReferencedDocuments referenced_;
  db::Query TItemEntrada;
  db::Query TItemEntradaPrev;
  db::Query TItemEntradaDifal;
  db::Query TFechaNotaEntrada;
  DocumentRegister register_;
  db::Query TItemNotaFiscal;
  db::Query TTituloPagar;
};

}  // namespace varonte::fiscal
