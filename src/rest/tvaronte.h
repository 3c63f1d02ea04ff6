#pragma once
// TVaronte: the session and utility service that clients call around their real work (log in,
// company choice, printers, print forwarding, server date, sequences, notifications).
#include <string>

#include "json/value.h"
#include "rest/call_context.h"
#include "rest/service_registry.h"

namespace varonte::rest {

class TVaronte : public ServiceInstance {
 public:
  explicit TVaronte(CallContext& call) : call_(call) {}

  // Stores "codigo_empresa" in the session.
  void SetEmpresa(const std::string& codigo_empresa);
  // Device names of the host's printers, each followed by CR LF; empty text without printers.
  std::string GetPrinters();
  // Posts the print job to the session's print server ("printserver_host"/"printserver_port").
  // A failure replaces the call's answer (status 500, "Server App Error (Do Print)").
  std::string DoPrintServer(const json::Value* json_print);

 private:
  CallContext& call_;
};

// Declares every public method of TVaronte with its parameters. The methods that need the
// database are declared too and fail with a clear message until their implementation is added.
void add_tvaronte_methods(ServiceClassBuilder builder);

}  // namespace varonte::rest
