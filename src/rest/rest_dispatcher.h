#pragma once
// REST dispatcher of one URL context: /<context>/rest/<class>/<method>[/<argument>...].
// "datasnap" answers results in the envelope {"result":[...]}; "api" answers the result value
// alone (a method without result answers its OK status with an empty body).
#include <optional>
#include <string>

#include "http/message.h"
#include "rest/authentication.h"
#include "rest/service_environment.h"
#include "rest/service_registry.h"
#include "rest/session_manager.h"

namespace varonte::rest {

enum class ResultForm { Envelope, BareValue };

struct RestServices {
  const ServiceRegistry& registry;
  SessionManager& sessions;
  const Authenticator& authenticator;
  const ServiceEnvironment& environment;
};

// What the access log and the metrics learn of one REST request; never its arguments.
struct CallRecord {
  std::string class_name;   // as registered when the method was found, else as typed
  std::string method_name;  // the called name (verb prefix added), as registered when found
  bool registered = false;  // the method was found
  std::string user;         // the session's user name, or the one a new session was asked for
  bool login_throttled = false;  // a login the call switched to was refused during a cool-down
};

class RestDispatcher {
 public:
  RestDispatcher(std::string context, ResultForm form, RestServices services)
      : context_(std::move(context)), form_(form), services_(services) {}

  // Thread-safe. Never throws: every failure is an answer.
  http::Response handle(const http::Request& request, CallRecord* record = nullptr) const;
  // The 401 challenge for a request that would open a session while its client address or user
  // name is cooling down after refused logins; nothing for any other request. Quick: it runs
  // before the request takes a request slot. record, when given, learns the user name.
  std::optional<http::Response> turn_away(const http::Request& request, CallRecord* record = nullptr) const;
  // Whether the request calls, in a session it names, a method that runs at once (see
  // ServiceMethod::at_once). Quick: it runs on the I/O thread for every request.
  bool runs_at_once(const http::Request& request) const;

 private:
  http::Response call(const http::Request& request, Session& session, std::string_view rest_path,
                      CallRecord* record) const;

  std::string context_;
  ResultForm form_;
  RestServices services_;
};

}  // namespace varonte::rest
