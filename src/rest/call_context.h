#pragma once
// What a service method sees of its call: the request's session data, its own answer settings,
// the shared environment and the fresh service instance made for the call.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/secret_text.h"
#include "rest/service_environment.h"
#include "rest/service_registry.h"
#include "rest/session_manager.h"

namespace varonte::rest {

// Per-call answer settings a method may set; unset values keep the dispatcher's defaults.
struct AnswerSettings {
  std::optional<int> status;
  std::optional<std::string> reason;
  std::optional<std::string> content_type;
  // Replaces the JSON answer entirely (no envelope); exactly one blank yields an empty body.
  std::optional<std::string> body;
};

class CallContext {
 public:
  CallContext(Session& session, const ServiceEnvironment& environment, std::string called_name)
      : session_(session), environment_(environment), called_name_(std::move(called_name)) {}
  CallContext(const CallContext&) = delete;
  CallContext& operator=(const CallContext&) = delete;

  // Session data (thread-safe; visible to later requests of the same session).
  Session& session() { return session_; }
  std::string session_value(const std::string& key) const { return session_.value(key); }
  void set_session_value(const std::string& key, std::string value) {
    session_.set(key, std::move(value));
    wipe_secret(value);  // what a short text's move leaves behind: the value may be a password
  }
  // "database", "username" and "password" of the session: the login of the call's connection.
  SessionLogin session_login() const;

  const ServiceEnvironment& environment() const { return environment_; }
  // The called name as "Class.Method", e.g. "TVaronte.SetEmpresa".
  const std::string& called_name() const { return called_name_; }

  void set_status(int status) { answer_.status = status; }
  void set_reason(std::string reason) { answer_.reason = std::move(reason); }
  void set_content_type(std::string content_type) { answer_.content_type = std::move(content_type); }
  void set_body(std::string body) { answer_.body = std::move(body); }
  const AnswerSettings& answer() const { return answer_; }

  // The instance made for this call by the class's factory.
  template <class Service>
  Service& instance() {
    auto* typed = dynamic_cast<Service*>(instance_.get());
    if (!typed) throw std::logic_error("The service instance of " + called_name_ + " has another class");
    return *typed;
  }
  void set_instance(std::unique_ptr<ServiceInstance> instance) { instance_ = std::move(instance); }

 private:
  Session& session_;
  const ServiceEnvironment& environment_;
  std::string called_name_;
  AnswerSettings answer_;
  std::unique_ptr<ServiceInstance> instance_;
};

inline SessionLogin CallContext::session_login() const { return session_.login(); }

}  // namespace varonte::rest
