/*
 * Registers TEstoqueAPI with the REST service builder and gives each call lazy access to its two
 * resources. The constructor binds an IntegrationModule to the call's module context with the
 * inventory settings; movements() and suppliers() build StockMovements or Suppliers over that
 * module only on first use, so a call that touches suppliers never prepares the movement queries.
 * add_estoque_api_methods maps each public method name and its parameter list to a lambda that
 * fetches the call's instance and forwards the arguments by position, then hands the builder on to
 * describe_estoque_api.
 */
#include "inventory/estoque_api.h"

#include "rest/module_context.h"

namespace varonte::inventory {

TEstoqueAPI::TEstoqueAPI(rest::CallContext& call)
    : module_(rest::module_context(call), common::ModuleSettings::inventory()) {}

// The object is emplaced once per instance and the same one is returned afterwards, so its queries
// keep their open rows for the rest of the call.
StockMovements& TEstoqueAPI::movements() {
  if (!movements_) movements_.emplace(module_);
  return *movements_;
}

Suppliers& TEstoqueAPI::suppliers() {
  if (!suppliers_) suppliers_.emplace(module_);
  return *suppliers_;
}

void add_estoque_api_methods(rest::ServiceClassBuilder builder) {
  using rest::Arguments;
  using rest::CallContext;
  using rest::Param;
  // Each method lambda captures this accessor by value and asks the call context for its
  // TEstoqueAPI.
  auto api = [](CallContext& call) -> TEstoqueAPI& { return call.instance<TEstoqueAPI>(); };
  builder.instances<TEstoqueAPI>()
      .method("AcceptMovimentoEstoque", {Param::object("jObject")},
              [=](CallContext& call, const Arguments& args) { return api(call).AcceptMovimentoEstoque(args.object(0)); })
      .method("UpdateMovimentoEstoque", {Param::string("AChave"), Param::object("jObject")},
              [=](CallContext& call, const Arguments& args) {
                // Argument indexes follow the order of the Param list: 0 is AChave, 1 the body
                // object.
                return api(call).UpdateMovimentoEstoque(args.string(0), args.object(1));
              })
      .method("CancelMovimentoEstoque", {Param::string("AChave")},
              [=](CallContext& call, const Arguments& args) { return api(call).CancelMovimentoEstoque(args.string(0)); })
      .method("MovimentoEstoque", {Param::string("AChave")},
              [=](CallContext& call, const Arguments& args) { return api(call).MovimentoEstoque(args.string(0)); })
      .method("AcceptFornecedor", {Param::object("jObject")},
              [=](CallContext& call, const Arguments& args) { return api(call).AcceptFornecedor(args.object(0)); })
      .method("UpdateFornecedor", {Param::string("AFiltro"), Param::string("AChave"), Param::object("jObject")},
              [=](CallContext& call, const Arguments& args) {
                // Filter, key and body arrive at indexes 0, 1 and 2; reordering the Param list
                // without the indexes would pass the filter as the key.
                return api(call).UpdateFornecedor(args.string(0), args.string(1), args.object(2));
              })
      .method("CancelFornecedor", {Param::string("AFiltro"), Param::string("AChave")},
              [=](CallContext& call, const Arguments& args) {
                return api(call).CancelFornecedor(args.string(0), args.string(1));
              })
      .method("Fornecedor", {Param::string("AChave")},
              [=](CallContext& call, const Arguments& args) { return api(call).Fornecedor(args.string(0)); });
  // describe_estoque_api names these methods by the same strings, so a renamed method has to be
  // renamed there as well.
  describe_estoque_api(builder);
}

}  // namespace varonte::inventory
