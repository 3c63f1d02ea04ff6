#pragma once
// The ERP's stored packages as the sandbox implements them: procedures called from PL/SQL
// blocks and functions called inside SQL, registered by upper-case qualified name
// ("NORDA.PKG_ERRO.MENSAGEM_ERRO", "NORDA.SO_NUMERO", "NORDA.SET_NLS_PARAMETERS").
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/value.h"
#include "sandbox/session.h"

namespace varonte::sandbox {

// Arguments are passed by reference so that OUT and IN OUT parameters can be written back.
// A procedure registered with parameter names receives one argument per parameter (NULL for
// those the call leaves out), so that calls may name their arguments ("p_codigo => 1").
using Procedure = std::function<void(Session&, std::vector<db::Value>& args)>;
// A function called inside SQL only reads, as Oracle requires: a write from it while its query
// runs outside a write transaction fails with ORA-14551.
using Function = std::function<db::Value(Session&, const std::vector<db::Value>& args)>;

class Packages {
 public:
  void add_procedure(const std::string& qualified_name, Procedure p, std::vector<std::string> parameter_names = {});
  void add_function(const std::string& qualified_name, Function f);
  // Looks a name up as written (any case); a name without schema is also tried under "NORDA.".
  const Procedure* procedure(const std::string& name) const;
  const Function* function(const std::string& name) const;
  // Upper-case parameter names of a procedure (empty when registered without names).
  const std::vector<std::string>& procedure_parameters(const std::string& name) const;
  // Whether a routine is registered in that package ("NORDA.PKG_RPL", any case).
  bool has_package(const std::string& qualified_package) const;
  std::vector<std::string> function_names() const;  // upper-case qualified names

 private:
  struct Routine {
    Procedure procedure;
    std::vector<std::string> parameters;
  };
  const Routine* routine(const std::string& name) const;

  std::map<std::string, Routine> procedures_;
  std::map<std::string, Function> functions_;
};

// The packages of the sandbox ERP, all registered.
const Packages& erp_packages();

}  // namespace varonte::sandbox
