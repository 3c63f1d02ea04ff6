// The ERP's core routines: national settings, the session's company, replication mode and the
// digits of a text.
#include "sandbox/erp/arguments.h"
#include "sandbox/erp/erp_packages.h"

namespace varonte::sandbox::erp {
namespace {

std::string digits_of(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

}  // namespace

void register_core_packages(Packages& p) {
  // The national settings of the session; the sandbox's formats are fixed, so only the fact is kept.
  p.add_procedure("NORDA.SET_NLS_PARAMETERS", [](Session& s, std::vector<db::Value>&) {
    s.package_variables[kNlsVariable] = std::int64_t{1};
  });

  // The company that later statements of the session work for.
  p.add_procedure("NORDA.PKG_NORDA.SET_EMPRESA", [](Session& s, std::vector<db::Value>& args) {
    s.package_variables[kCompanyVariable] = number_argument(args, 0);
  }, {"P_CODIGO_EMPRESA"});
  p.add_function("NORDA.PKG_NORDA.GET_EMPRESA",
                 [](Session& s, const std::vector<db::Value>&) { return package_variable(s, kCompanyVariable); });

  // Replication mode: writes made while it is on do not fire the replication side effects;
  // triggers read it through GET_REPLICATION_MODE (1 on, 0 off).
  p.add_procedure("NORDA.PKG_RPL.ENABLE_REPLICATION_MODE", [](Session& s, std::vector<db::Value>&) {
    s.package_variables[kReplicationVariable] = std::int64_t{1};
  });
  p.add_procedure("NORDA.PKG_RPL.DISABLE_REPLICATION_MODE", [](Session& s, std::vector<db::Value>&) {
    s.package_variables[kReplicationVariable] = std::int64_t{0};
  });
  p.add_function("NORDA.PKG_RPL.GET_REPLICATION_MODE", [](Session& s, const std::vector<db::Value>&) {
    return package_variable(s, kReplicationVariable, std::int64_t{0});
  });

  p.add_function("NORDA.SO_NUMERO", [](Session&, const std::vector<db::Value>& args) {
    return text_value(digits_of(text_argument(args, 0)));
  });
}

}  // namespace varonte::sandbox::erp
