/*
 * Binds TComercialAPI's ten public methods to the REST class builder and then adds their
 * descriptions on the same builder. Each binding lambda gets the call's instance through
 * call.instance<TComercialAPI>(). It then passes the arguments to the member of the same name by
 * position, in the order the Param list declares them. Each member hands the work to the customer,
 * sales-order or order-status resource built on the instance's CommercialModule.
 */
#include "commercial/comercial_api.h"

#include "rest/module_context.h"

namespace varonte::commercial {

// module_ is made from the call's module context. The resource members declared after it in the
// class are then built on it.
TComercialAPI::TComercialAPI(rest::CallContext& call) : module_(rest::module_context(call)) {}

void add_comercial_api_methods(rest::ServiceClassBuilder builder) {
  using rest::Arguments;
  using rest::CallContext;
  using rest::Param;
  // Copied into every binding by [=]; it yields the instance belonging to the current call.
  auto api = [](CallContext& call) -> TComercialAPI& { return call.instance<TComercialAPI>(); };
  builder.instances<TComercialAPI>()
      .method("AcceptCliente", {Param::object("jObject")},
              [=](CallContext& call, const Arguments& args) { return api(call).AcceptCliente(args.object(0)); })
      .method("UpdateCliente", {Param::string("AFiltro"), Param::string("AChave"), Param::object("jObject")},
              [=](CallContext& call, const Arguments& args) {
                // Indexes follow the Param list: 0 is AFiltro, 1 is AChave, 2 is the jObject body.
                return api(call).UpdateCliente(args.string(0), args.string(1), args.object(2));
              })
      .method("CancelCliente", {Param::string("AFiltro"), Param::string("AChave")},
              [=](CallContext& call, const Arguments& args) {
                return api(call).CancelCliente(args.string(0), args.string(1));
              })
      .method("Cliente", {Param::string("AChave")},
              [=](CallContext& call, const Arguments& args) { return api(call).Cliente(args.string(0)); })
      .method("AcceptPedidoVenda", {Param::object("jObject")},
              [=](CallContext& call, const Arguments& args) { return api(call).AcceptPedidoVenda(args.object(0)); })
      .method("UpdatePedidoVenda", {Param::string("AChave"), Param::object("jObject")},
              [=](CallContext& call, const Arguments& args) {
                return api(call).UpdatePedidoVenda(args.string(0), args.object(1));
              })
      .method("CancelPedidoVenda", {Param::string("AChave")},
              [=](CallContext& call, const Arguments& args) { return api(call).CancelPedidoVenda(args.string(0)); })
      .method("PedidoVenda", {Param::string("AChave")},
              [=](CallContext& call, const Arguments& args) { return api(call).PedidoVenda(args.string(0)); })
      .method("UpdateStatusPedido", {Param::object("jObject")},
              [=](CallContext& call, const Arguments& args) { return api(call).UpdateStatusPedido(args.object(0)); })
      .method("StatusPedido", {Param::string("AChave")},
              [=](CallContext& call, const Arguments& args) { return api(call).StatusPedido(args.string(0)); });
  // Runs after the method chain, so every name that describe_comercial_api refers to has already
  // been added to this builder.
  describe_comercial_api(builder);
}

}  // namespace varonte::commercial
