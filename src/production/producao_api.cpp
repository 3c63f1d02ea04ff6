/*
 * Registers TProducaoAPI's ten methods with the REST service builder. Each method is given its
 * parameter list, and its handler takes the call's instance and forwards the arguments by
 * position. The write methods take one object body, and the cancel methods take strings. Once all
 * methods are declared, describe_producao_api adds their descriptions to the same builder.
 */
#include "production/producao_api.h"

namespace varonte::production {

void add_producao_api_methods(rest::ServiceClassBuilder builder) {
  using rest::Arguments;
  using rest::CallContext;
  using rest::Param;
  // Every handler reaches its TProducaoAPI through this lambda, so all of a call's operations
  // share that instance's frame.
  auto api = [](CallContext& call) -> TProducaoAPI& { return call.instance<TProducaoAPI>(); };
  builder.instances<TProducaoAPI>()
      .method("updatePesagemAbate", {Param::object("body")},
              [=](CallContext& call, const Arguments& args) { return api(call).updatePesagemAbate(args.object(0)); })
      .method("cancelPesagemAbate",
              {Param::string("id_linha_producao"), Param::string("data_abate"), Param::string("sequencia_abate"),
               Param::string("banda")},
              [=](CallContext& call, const Arguments& args) {
                // Argument indices follow the order of the Param list: 0 id_linha_producao, 1
                // data_abate, 2 sequencia_abate, 3 banda. Reordering one list without the other
                // swaps the values.
                return api(call).cancelPesagemAbate(args.string(0), args.string(1), args.string(2), args.string(3));
              })
      .method("updateConsumoMP", {Param::object("body")},
              [=](CallContext& call, const Arguments& args) { return api(call).updateConsumoMP(args.object(0)); })
      .method("cancelConsumoMP", {Param::string("etiquetaFornecedor")},
              [=](CallContext& call, const Arguments& args) { return api(call).cancelConsumoMP(args.string(0)); })
      .method("updateItemProduzido", {Param::object("body")},
              [=](CallContext& call, const Arguments& args) { return api(call).updateItemProduzido(args.object(0)); })
      .method("cancelItemProduzido", {Param::string("etiquetaFornecedor")},
              [=](CallContext& call, const Arguments& args) { return api(call).cancelItemProduzido(args.string(0)); })
      .method("updateExpedicaoPedido", {Param::object("body")},
              [=](CallContext& call, const Arguments& args) { return api(call).updateExpedicaoPedido(args.object(0)); })
      .method("cancelExpedicaoPedido", {Param::string("sequencial_pedido")},
              [=](CallContext& call, const Arguments& args) { return api(call).cancelExpedicaoPedido(args.string(0)); })
      .method("updatePesagemConferencia", {Param::object("body")},
              [=](CallContext& call, const Arguments& args) { return api(call).updatePesagemConferencia(args.object(0)); })
      .method("cancelPesagemConferencia", {Param::string("etiqueta_fornecedor")},
              [=](CallContext& call, const Arguments& args) { return api(call).cancelPesagemConferencia(args.string(0)); });
  // Descriptions are attached by method name after the methods are declared, and they use the same
  // strings as above.
  describe_producao_api(builder);
}

}  // namespace varonte::production
