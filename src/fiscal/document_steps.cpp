/*
 * Shared steps of the fiscal document writers: a member check that throws a ValidationError naming
 * the missing member, the read of a header's issue values, the lookup of a referenced document in
 * norda_nfe.nota_fiscal, a register row opened by sequencial_nota and updated with the issue
 * values, and status and delete steps on a caller's query. Every change ends with module.apply on
 * the query that holds it.
 */
#include "fiscal/document_steps.h"

#include "common/request_body.h"
#include "fiscal/field_list.h"
#include "fiscal/fiscal_values.h"
#include "fiscal/row_handlers.h"

namespace varonte::fiscal {

using common::ValidationError;

const json::Value& required_member(const json::Value& object, const char* name, const char* where) {
  const json::Value* member = object.find(name);
  // Example: a missing chave_acesso with where "do documento_referenciado" gives "É Necessário
  // Informar o campo chave_acesso do documento_referenciado !".
  if (!member) throw ValidationError(std::string("É Necessário Informar o campo ") + name + " " + where + " !");
  return *member;
}

const json::Value& no_document() {
  // A function-local static, built on the first call; every caller gets the same object.
  static const json::Value empty = json::Value::object();
  return empty;
}

// Members not informed keep the IssueValues defaults: empty texts and zero numbers.
IssueValues read_issue_values(const json::Value& document, const db::FormatSettings& format) {
  IssueValues values;
  values.emitente = text_of(document, "emitente");
  values.situacao_nfe = text_of(document, "situacao_nfe");
  if (informed(document, "forma_emissao")) values.forma_emissao = strict_number(text_of(document, "forma_emissao"), format);
  if (informed(document, "finalidade_emissao"))
    values.finalidade_emissao = strict_number(text_of(document, "finalidade_emissao"), format);
  if (informed(document, "forma_pagamento"))
    values.forma_pagamento = strict_number(text_of(document, "forma_pagamento"), format);
  return values;
}

// The first branch matches the access key; the second matches species, series, number and receiver
// among documents with another key. tiponota is "E" for origem DE, FE or ES, "S" for F, A or DS,
// and null otherwise.
ReferencedDocuments::ReferencedDocuments(FiscalModule& module)
    : module_(module),
      TNotaReferenciada(
          module.connection(),
          {.sql = {"select case when f.origem in('DE','FE','ES') theN 'E' when f.origem in('F','A','DS') then 'S' end "
                   "tiponota , f.origem , f.sequencial_nota , f.data_emissao from norda_nfe.nota_fiscal f where "
                   "f.chave_acesso = :chave_acesso union select case when f.origem in('DE','FE','ES') theN 'E' when "
                   "f.origem in('F','A','DS') then 'S' end tiponota , f.origem , f.sequencial_nota , f.data_emissao "
                   "from norda_nfe.nota_fiscal f where f.chave_acesso <> :chave_acesso and f.especie = :especie and "
                   "f.serie = :serie and f.numero_documento = :numero_documento and f.cnpj_cpf_dest = :cnpj_cpf_dest"}}) {}

void ReferencedDocuments::find(const json::Value& element) {
  const char* where = "do documento_referenciado";
  // All five members are checked before the query runs, so a missing one fails as a required
  // member, not as not found.
  const std::string chave = required_member(element, "chave_acesso", where).text();
  const std::string cnpj = required_member(element, "participante_cnpj", where).text();
  const std::string documento = required_member(element, "documento", where).text();
  const std::string serie = required_member(element, "serie", where).text();
  const std::string especie = required_member(element, "especie", where).text();
  TNotaReferenciada.close();
  TNotaReferenciada.param("chave_acesso").set_string(chave);
  TNotaReferenciada.param("cnpj_cpf_dest").set_string(cnpj);
  TNotaReferenciada.param("numero_documento").set_float(lenient_number(documento, module_.format()));
  TNotaReferenciada.param("serie").set_string(serie);
  TNotaReferenciada.param("especie").set_string(especie);
  TNotaReferenciada.open();
  // modelo_documento is read only to build this message, so its absence shows here as a
  // required-member error.
  if (TNotaReferenciada.is_empty())
    throw ValidationError("Nota Referenciada " + documento + " Modelo " +
                          required_member(element, "modelo_documento", where).text() + " Espécie " + especie +
                          " Chave de acesso " + chave + " Não localizada no Varonte.!");
}

// tipo_documento is written into the SQL text here, so an instance reads only one kind of
// document.
DocumentRegister::DocumentRegister(FiscalModule& module, int tipo_documento)
    : module_(module),
      TNotaFiscal_(module.connection(),
                   {.sql = {"select id_nota_fiscal, sequencial_nota, forma_emissao, finalidade_emissao, forma_pagamento, "
                            "situacao from norda_nfe.nota_fiscal where sequencial_nota = :sequencial_nota",
                            "and tipo_documento = " + std::to_string(tipo_documento)},
                    .fields = field_list("id_nota_fiscal:NK sequencial_nota:N forma_emissao:N finalidade_emissao:N "
                                         "forma_pagamento:N situacao:T"),
                    .cached_updates = true}) {}

bool DocumentRegister::open(const db::Value& sequencial_nota) {
  TNotaFiscal_.close();
  TNotaFiscal_.param("sequencial_nota").set(sequencial_nota);
  TNotaFiscal_.open();
  return !TNotaFiscal_.is_empty();
}

// Edits the current row, so open must have returned true first.
void DocumentRegister::record_issue(const IssueValues& values, bool own_document) {
  TNotaFiscal_.edit();
  if (own_document) {
    TNotaFiscal_["forma_emissao"].set_float(values.forma_emissao);
    TNotaFiscal_["finalidade_emissao"].set_float(values.finalidade_emissao);
    TNotaFiscal_["situacao"].set_string(values.situacao_nfe);
  }
  TNotaFiscal_["forma_pagamento"].set_float(values.forma_pagamento);
  TNotaFiscal_.post();
  module_.apply(TNotaFiscal_);
}

void write_status(FiscalModule& module, db::Query& query, const char* key, const db::Value& document,
                  const std::string& situacao) {
  // The query must already select by :key; the row it opens on is the one edited.
  query.close();
  query.param(key).set(document);
  query.open();
  query.edit();
  query["situacao"].set_string(situacao);
  query.post();
  module.apply(query);
}

void delete_document_rows(FiscalModule& module, db::Query& query, const char* key, const db::Value& document) {
  query.close();
  // The condition is added here, so the caller's query comes without one.
  query.sql_add(std::string("where ") + key + " = :" + key);
  query.param(key).set(document);
  query.open();
  delete_all(query);
  module.apply(query);
}

}  // namespace varonte::fiscal
