#pragma once
// Journal entries of the general ledger (resource "LancamentoContabil"): a header with its debit
// and credit lines, each line naming an account by its short code and perhaps an analytic subject
// (bank account, customer, supplier) and a cost object. Entries posted here carry origin 99 and
// only those can be removed. Also the ledger's reference lists: standard descriptions, cost
// objects and the chart of accounts.
#include <string>

#include "db/query.h"
#include "fiscal/fiscal_module.h"
#include "json/value.h"

namespace varonte::fiscal {

class AccountingEntries {
 public:
  explicit AccountingEntries(FiscalModule& module);

  // PUT: answers "Registro Incluido" with the new id_lancamento_contabil.
  json::Value AcceptLancamentoContabil(const json::Value* jObject);
  // DELETE: the entry with its lines, their budget rows and its late-posting record.
  json::Value CancelLancamentoContabil(const std::string& AChave);
  // GET lists (null without rows).
  json::Value HistoricoContabil();
  json::Value ObjetoCusto();
  json::Value PlanoContas(const std::string& AChave);

 private:
  void ValidaLancamentoContabil(const json::Value& entry);
  void validate_line(const json::Value& line, const std::string& codigo_empresa);
  double LocalizaHistorico(double codigo_historico);
  double RetornaCodigoContaContabil(double conta, double codigo_empresa);
  double LocalizaCodigoAnalitico(const std::string& origem, const std::string& codigo);
  void localizaContaCorrente(const std::string& numero_conta);

  void TLancamentoContabilAfterInsert(db::RowSet& row);
  void TLancamentoContabilBeforePost(db::RowSet& row);
  void TItemLancamentoContabilAfterInsert(db::RowSet& row);
  void TItemLancamentoContabilBeforePost(db::RowSet& row);

  FiscalModule& module_;
  db::Query TLancamentoContabil;
  db::Query TItemLancamentoContabil;
  db::Query TItemLancamentoContabilCorrenteOrcamento;
  db::Query TLancamentoExtemporaneo;
  db::Query THistoricoContabil;
  db::Query TObjetoCusto;
  db::Query TPlanoContas;
  bool account_lines_added_ = false;
};

}  // namespace varonte::fiscal
