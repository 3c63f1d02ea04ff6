#pragma once
// What an integration module takes from the REST call that creates it: the databases, the
// session's login read when the connection opens, and the deployment's settings.
#include "common/integration_module.h"
#include "rest/call_context.h"

namespace varonte::rest {

common::ModuleContext module_context(CallContext& call);

}  // namespace varonte::rest
