/*
 * Builds a ModuleContext from a call; the login callback captures the call by reference and reads
 * its session only when invoked.
 */
#include "rest/module_context.h"

namespace varonte::rest {

common::ModuleContext module_context(CallContext& call) {
  return {call.environment().databases,
          [&call] {
            SessionLogin login = call.session_login();
            return db::ConnectParams{login.database, login.username, login.password};
          },
          call.environment().settings};
}

}  // namespace varonte::rest
