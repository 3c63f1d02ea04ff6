/*
 * Reads the [Health] login and decides readiness by checking, in order, the listener, the database
 * set and the new-session alias. It then probes that alias and, when a user is set, logs in. The
 * first failure becomes the reason.
 */
#include "operations/readiness.h"

#include <exception>

#include "common/ini_file.h"
#include "db/driver.h"

namespace varonte::operations {

HealthLogin HealthLogin::from(const IniFile& settings) {
  return {settings.get("Health", "User", ""), settings.get("Health", "Password", "")};
}

Readiness ReadinessCheck::check() const {
  if (listening_ && !listening_()) return {false, "not listening"};
  if (!databases_) return {false, "no database configured"};
  const std::string alias = alias_ ? alias_() : std::string();
  if (alias.empty()) return {false, "no database alias in [Server] Database"};
  try {
    // An exception from either step becomes a not-ready answer naming the alias.
    databases_->driver_for(alias)->probe();
    if (!login_.user.empty()) databases_->connect({alias, login_.user, login_.password});
  } catch (const std::exception& e) {
    return {false, "database " + alias + ": " + e.what()};
  }
  return {true, login_.user.empty() ? "database " + alias + " available" : "database " + alias + " answers"};
}

}  // namespace varonte::operations
