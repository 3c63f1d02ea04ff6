/*
 * Registers TVaronteApi's nine REST methods. Each method takes the call's instance and forwards
 * its body object to the reception, schedule or weighing part; the descriptions are attached
 * afterwards.
 */
#include "livestock/varonte_api.h"

namespace varonte::livestock {

// The module is built from the call environment's databases and settings. The three parts are
// declared after module_ in the class, so they are constructed after it and can take it by
// reference.
TVaronteApi::TVaronteApi(rest::CallContext& call)
    : module_(call.environment().databases, call.environment().settings) {}

void add_varonte_api_methods(rest::ServiceClassBuilder builder) {
  using rest::Arguments;
  using rest::CallContext;
  using rest::Param;
  // Every method lambda captures this accessor by value and finds the instance for its own call
  // through the call context.
  auto api = [](CallContext& call) -> TVaronteApi& { return call.instance<TVaronteApi>(); };
  builder.instances<TVaronteApi>()
      .method("acceptRecebimento", {Param::object("json")},
              [=](CallContext& call, const Arguments& args) { return api(call).reception().acceptRecebimento(args.object(0)); })
      .method("updateRecebimento", {Param::object("json")},
              [=](CallContext& call, const Arguments& args) { return api(call).reception().updateRecebimento(args.object(0)); })
      .method("Recebimento", {}, [=](CallContext& call, const Arguments&) { return api(call).reception().Recebimento(); })
      .method("acceptEscalaAbate", {Param::object("json")},
              [=](CallContext& call, const Arguments& args) { return api(call).schedule().acceptEscalaAbate(args.object(0)); })
      .method("updateEscalaAbate", {Param::object("json")},
              [=](CallContext& call, const Arguments& args) { return api(call).schedule().updateEscalaAbate(args.object(0)); })
      .method("EscalaAbate", {}, [=](CallContext& call, const Arguments&) { return api(call).schedule().EscalaAbate(); })
      .method("acceptPesagemAbate", {Param::object("json")},
              [=](CallContext& call, const Arguments& args) { return api(call).weighing().acceptPesagemAbate(args.object(0)); })
      .method("updatePesagemAbate", {Param::object("json")},
              [=](CallContext& call, const Arguments& args) { return api(call).weighing().updatePesagemAbate(args.object(0)); })
      .method("PesagemAbate", {}, [=](CallContext& call, const Arguments&) { return api(call).weighing().PesagemAbate(); });
  // describe_varonte_api refers to these methods by the same name strings, so a method renamed
  // here has to be renamed there as well.
  describe_varonte_api(builder);
}

}  // namespace varonte::livestock
