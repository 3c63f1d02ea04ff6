#include "production/producao_api.h"

namespace varonte::production {

void add_producao_api_methods(rest::ServiceClassBuilder builder) {
  using rest::Arguments;
  using rest::CallContext;
  using rest::Param;
  auto api = [](CallContext& call) -> TProducaoAPI& { return call.instance<TProducaoAPI>(); };
  builder.instances<TProducaoAPI>()
      .method("updatePesagemAbate", {Param::object("body")},
              [=](CallContext& call, const Arguments& args) { return api(call).updatePesagemAbate(args.object(0)); })
      .method("cancelPesagemAbate",
              {Param::string("id_linha_producao"), Param::string("data_abate"), Param::string("sequencia_abate"),
               Param::string("banda")},
              [=](CallContext& call, const Arguments& args) {
                return api(call).cancelPesagemAbate(args.string(0), args.string(1), args.string(2), args.string(3));
              });
}

}  // namespace varonte::production
