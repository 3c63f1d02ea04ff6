/*
 * Binds the service's remote methods to one TContabilAPI per call. Each registered lambda fetches
 * that call's instance and forwards the arguments, decoded by position, to the matching member,
 * and the descriptions are attached afterwards. The constructor builds the integration frame from
 * the call's module context with the fiscal settings, and every sub-module works through it.
 */
#include "fiscal/contabil_api.h"

#include "rest/module_context.h"

namespace varonte::fiscal {

TContabilAPI::TContabilAPI(rest::CallContext& call)
    : frame_(rest::module_context(call), common::ModuleSettings::fiscal()) {}

void add_contabil_api_methods(rest::ServiceClassBuilder builder) {
  using rest::Arguments;
  using rest::CallContext;
  using rest::Param;
  // Every method reaches the call's instance through this helper.
  auto api = [](CallContext& call) -> TContabilAPI& { return call.instance<TContabilAPI>(); };
  // Each parameter list gives the argument its name and kind; object(0) and string(0) read the
  // first argument as declared, and object(0) feeds the pointer that the Accept methods take.
  builder.instances<TContabilAPI>()
      .method("AcceptDocumentoEntrada", {Param::object("jObject")},
              [=](CallContext& call, const Arguments& args) { return api(call).AcceptDocumentoEntrada(args.object(0)); })
      .method("CancelDocumentoEntrada", {Param::string("AChave")},
              [=](CallContext& call, const Arguments& args) { return api(call).CancelDocumentoEntrada(args.string(0)); })
      .method("AcceptDocumentoSaida", {Param::object("jObject")},
              [=](CallContext& call, const Arguments& args) { return api(call).AcceptDocumentoSaida(args.object(0)); })
      .method("CancelDocumentoSaida", {Param::string("AChave")},
              [=](CallContext& call, const Arguments& args) { return api(call).CancelDocumentoSaida(args.string(0)); })
      .method("AcceptLancamentoContabil", {Param::object("jObject")},
              [=](CallContext& call, const Arguments& args) { return api(call).AcceptLancamentoContabil(args.object(0)); })
      .method("CancelLancamentoContabil", {Param::string("AChave")},
              [=](CallContext& call, const Arguments& args) { return api(call).CancelLancamentoContabil(args.string(0)); })
      .method("HistoricoContabil", {}, [=](CallContext& call, const Arguments&) { return api(call).HistoricoContabil(); })
      .method("ObjetoCusto", {}, [=](CallContext& call, const Arguments&) { return api(call).ObjetoCusto(); })
      .method("PlanoContas", {Param::string("AChave")},
              [=](CallContext& call, const Arguments& args) { return api(call).PlanoContas(args.string(0)); });
  // The descriptions refer to the method names declared above.
  describe_contabil_api(builder);
}

}  // namespace varonte::fiscal
