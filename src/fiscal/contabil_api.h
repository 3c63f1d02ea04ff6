#pragma once
// TContabilAPI: the fiscal and accounting service. One instance per call, connected while it is
// made with the caller's login; its resources are the incoming and outgoing fiscal documents
// ("DocumentoEntrada", "DocumentoSaida") and the journal entries ("LancamentoContabil") with the ledger's reference
// lists.
#include <string>

#include "common/integration_module.h"
#include "fiscal/accounting_entries.h"
#include "fiscal/fiscal_module.h"
#include "fiscal/incoming_documents.h"
#include "fiscal/outgoing_documents.h"
#include "fiscal/participants.h"
#include "fiscal/products.h"
#include "json/value.h"
#include "rest/call_context.h"
#include "rest/service_registry.h"

namespace varonte::fiscal {

class TContabilAPI : public rest::ServiceInstance {
 public:
  explicit TContabilAPI(rest::CallContext& call);

  json::Value AcceptDocumentoEntrada(const json::Value* jObject) { return incoming_.AcceptDocumentoEntrada(jObject); }
  json::Value CancelDocumentoEntrada(const std::string& AChave) { return incoming_.CancelDocumentoEntrada(AChave); }
  json::Value AcceptDocumentoSaida(const json::Value* jObject) { return outgoing_.AcceptDocumentoSaida(jObject); }
  json::Value CancelDocumentoSaida(const std::string& AChave) { return outgoing_.CancelDocumentoSaida(AChave); }

  json::Value AcceptLancamentoContabil(const json::Value* jObject) { return accounting_.AcceptLancamentoContabil(jObject); }
  json::Value CancelLancamentoContabil(const std::string& AChave) { return accounting_.CancelLancamentoContabil(AChave); }
  json::Value HistoricoContabil() { return accounting_.HistoricoContabil(); }
  json::Value ObjetoCusto() { return accounting_.ObjetoCusto(); }
  json::Value PlanoContas(const std::string& AChave) { return accounting_.PlanoContas(AChave); }

 private:
  common::IntegrationModule frame_;
  FiscalModule module_{frame_};
  Participants participants_{module_};
  Products products_{module_};
  IncomingDocuments incoming_{module_, participants_, products_};
  OutgoingDocuments outgoing_{module_, participants_, products_};
  AccountingEntries accounting_{module_};
};

// Declares TContabilAPI's instances and public methods with their parameters, and describes them.
void add_contabil_api_methods(rest::ServiceClassBuilder builder);
// What the API description says of each method (contabil_api_description.cpp).
void describe_contabil_api(rest::ServiceClassBuilder builder);

}  // namespace varonte::fiscal
