#include "commercial/comercial_api.h"
#include "fiscal/contabil_api.h"
#include "inventory/estoque_api.h"
#include "livestock/varonte_api.h"
#include "production/producao_api.h"
#include "rest/server_container.h"
#include "rest/tvaronte.h"

namespace varonte::rest {

// A service folder adds its class's factory and methods through one function called here, e.g.
//   add_estoque_api_methods(registry.add_class("TEstoqueAPI", Lifetime::Invocation));
// with `void add_estoque_api_methods(ServiceClassBuilder)` declared in that folder.
void register_services(ServiceRegistry& registry) {
  livestock::add_varonte_api_methods(registry.add_class("TVaronteApi", Lifetime::Session));
  add_tvaronte_methods(registry.add_class("TVaronte", Lifetime::Invocation));
  commercial::add_comercial_api_methods(registry.add_class("TComercialAPI", Lifetime::Invocation));
  inventory::add_estoque_api_methods(registry.add_class("TEstoqueAPI", Lifetime::Invocation));
  fiscal::add_contabil_api_methods(registry.add_class("TContabilAPI", Lifetime::Session));
  production::add_producao_api_methods(registry.add_class("TProducaoAPI", Lifetime::Session));
}

}  // namespace varonte::rest
