#pragma once
// The steps that incoming and outgoing fiscal documents share: members the writers read without
// the walk having checked them, the issue values of the header (issuer, status, form, purpose,
// payment), the lookup of a referenced document in the electronic register, the document's entry
// in that register, and the status and line removals of the writers.
#include <string>

#include "db/query.h"
#include "fiscal/fiscal_module.h"
#include "json/value.h"

namespace varonte::fiscal {

// A member a writer reads; its absence fails with "É Necessário Informar o campo <name> <where> !".
const json::Value& required_member(const json::Value& object, const char* name, const char* where);
// The empty object that stands for a request without a document.
const json::Value& no_document();

// The header values that decide the document's status and its register entry.
struct IssueValues {
  std::string emitente;      // the issuer indicator as sent ("0": issued by the company itself)
  std::string situacao_nfe;  // as sent; empty when not informed
  double forma_emissao = 0, finalidade_emissao = 0, forma_pagamento = 0;  // 0 when not informed
};
// Reads them; an informed form, purpose or payment that is no number fails with the conversion
// message.
IssueValues read_issue_values(const json::Value& document, const db::FormatSettings& format);

// A referenced document in the company's electronic register, by access key or by species,
// series, number and CNPJ/CPF of the receiver.
class ReferencedDocuments {
 public:
  explicit ReferencedDocuments(FiscalModule& module);
  // Opens the element's document; every lookup member of the element must be present, and a
  // document not found fails with "Nota Referenciada ... Não localizada no Varonte.!".
  void find(const json::Value& element);
  // The document found: tiponota ("E", "S" or null), origem, sequencial_nota, data_emissao.
  db::Query& found() { return TNotaReferenciada; }

 private:
  FiscalModule& module_;
  db::Query TNotaReferenciada;
};

// The document's row in the register of electronic documents (norda_nfe.nota_fiscal), of
// incoming (tipo_documento 0) or outgoing (1) documents.
class DocumentRegister {
 public:
  DocumentRegister(FiscalModule& module, int tipo_documento);
  // Opens the register row of the document; false when it has none.
  bool open(const db::Value& sequencial_nota);
  // Writes the issue values into the open row: form, purpose and status only for a document of
  // the company itself, the payment always.
  void record_issue(const IssueValues& values, bool own_document);
  db::Query& TNotaFiscal() { return TNotaFiscal_; }

 private:
  FiscalModule& module_;
  db::Query TNotaFiscal_;
};

// Sets the status of the document's row (the query selects it by :<key>) and applies it.
void write_status(FiscalModule& module, db::Query& query, const char* key, const db::Value& document,
                  const std::string& situacao);
// Deletes every row of the document (the query gets the line "where <key> = :<key>") and applies.
void delete_document_rows(FiscalModule& module, db::Query& query, const char* key, const db::Value& document);

}  // namespace varonte::fiscal
