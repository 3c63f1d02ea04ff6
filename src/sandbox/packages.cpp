/*
 * Keeps two tables keyed by upper-case qualified name: one of procedures with their upper-cased
 * parameter names, and one of SQL functions. Lookups upper-case the requested name and, when that
 * misses, retry it with "NORDA." in front. has_package answers with a prefix search over the
 * sorted maps. erp_packages builds one shared registry on first use by passing an empty one to the
 * ERP registration code.
 */
#include "sandbox/packages.h"

#include "db/names.h"
#include "sandbox/erp/erp_packages.h"

namespace varonte::sandbox {
namespace {

// The entry of a name as written, else of the name under the ERP owner's schema.
template <typename Map>
auto find_routine(const Map& map, const std::string& name) -> decltype(&map.begin()->second) {
  std::string upper = db::upper_name(name);
  auto it = map.find(upper);
  // The fallback prepends "NORDA." to whatever was written: "pkg_erro.mensagem_erro" tries
  // "PKG_ERRO.MENSAGEM_ERRO" first, then "NORDA.PKG_ERRO.MENSAGEM_ERRO".
  if (it == map.end()) it = map.find("NORDA." + upper);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

void Packages::add_procedure(const std::string& qualified_name, Procedure p, std::vector<std::string> parameter_names) {
  for (auto& parameter : parameter_names) parameter = db::upper_name(parameter);
  // Registering a name a second time replaces the earlier routine and its parameter list.
  procedures_[db::upper_name(qualified_name)] = Routine{std::move(p), std::move(parameter_names)};
}

void Packages::add_function(const std::string& qualified_name, Function f) {
  functions_[db::upper_name(qualified_name)] = std::move(f);
}

const Packages::Routine* Packages::routine(const std::string& name) const { return find_routine(procedures_, name); }

const Procedure* Packages::procedure(const std::string& name) const {
  const Routine* r = routine(name);
  return r ? &r->procedure : nullptr;
}

const Function* Packages::function(const std::string& name) const { return find_routine(functions_, name); }

const std::vector<std::string>& Packages::procedure_parameters(const std::string& name) const {
  // The static empty list lets an unknown name still return a reference, so callers cannot tell an
  // unknown procedure from one registered without names.
  static const std::vector<std::string> none;
  const Routine* r = routine(name);
  return r ? r->parameters : none;
}

bool Packages::has_package(const std::string& qualified_package) const {
  const std::string prefix = db::upper_name(qualified_package) + ".";
  auto in = [&](const auto& map) {
    // Keys that begin with the prefix form one contiguous run starting at lower_bound, so checking
    // that single key is enough: "NORDA.PKG_RPL." finds "NORDA.PKG_RPL.ENABLE_REPLICATION_MODE"
    // but not "NORDA.PKG_RPL2.X".
    auto it = map.lower_bound(prefix);
    return it != map.end() && it->first.compare(0, prefix.size(), prefix) == 0;
  };
  return in(procedures_) || in(functions_);
}

std::vector<std::string> Packages::function_names() const {
  std::vector<std::string> names;
  // std::map iteration returns the names sorted.
  for (const auto& [name, f] : functions_) names.push_back(name);
  return names;
}

const Packages& erp_packages() {
  // The function-local static is built once, thread-safely, on the first call, and every later
  // call returns that same registry.
  static const Packages packages = [] {
    Packages p;
    erp::register_packages(p);
    return p;
  }();
  return packages;
}

}  // namespace varonte::sandbox
