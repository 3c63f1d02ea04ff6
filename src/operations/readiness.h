#pragma once
// Readiness of the server for a load balancer (GET /health/ready): the listener accepts
// connections and the database of new sessions answers. A sandbox alias is checked through its
// data file; any alias is also logged in to with [Health] User/Password when they are set (the
// only way to check an Oracle database).
#include <functional>
#include <memory>
#include <string>

namespace varonte {
class IniFile;
}
namespace varonte::db {
class Databases;
}

namespace varonte::operations {

struct HealthLogin {
  std::string user;      // [Health] User=; empty: no login
  std::string password;  // [Health] Password=; never shown
  static HealthLogin from(const IniFile& settings);
};

struct Readiness {
  bool ready = false;
  std::string reason;  // short text for people: what was checked, or what failed
};

class ReadinessCheck {
 public:
  ReadinessCheck(std::shared_ptr<db::Databases> databases, HealthLogin login)
      : databases_(std::move(databases)), login_(std::move(login)) {}

  // Where the check reads whether the listener accepts and the alias of new sessions.
  void set_listening(std::function<bool()> listening) { listening_ = std::move(listening); }
  void set_alias(std::function<std::string()> alias) { alias_ = std::move(alias); }

  // Thread-safe; never throws.
  Readiness check() const;

 private:
  std::shared_ptr<db::Databases> databases_;
  HealthLogin login_;
  std::function<bool()> listening_;
  std::function<std::string()> alias_;
};

}  // namespace varonte::operations
