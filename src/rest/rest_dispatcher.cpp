#include "rest/rest_dispatcher.h"

#include <optional>

#include <fmt/format.h>

#include "common/message_error.h"
#include "common/secret_text.h"
#include "json/value.h"
#include "rest/call_context.h"
#include "rest/parameter_binding.h"
#include "rest/session_login_admission.h"
#include "rest/text_util.h"

namespace varonte::rest {
namespace {

constexpr const char* kJson = "application/json";

// How an HTTP verb maps to method names: prefix is prepended to the URL's method segment, and
// ok_status answers a call whose settings choose no status.
struct Verb {
  const char* method;
  const char* prefix;
  int ok_status;
};
// PUT answers 201 and the others 200. GET adds no prefix, so GET /C/Item calls Item, while PUT
// /C/Item calls acceptItem.
constexpr Verb kVerbs[] = {{"GET", "", 200}, {"POST", "update", 200}, {"PUT", "accept", 201}, {"DELETE", "cancel", 200}};

// Exact, case-sensitive match; any other verb gives nullptr, which handle() answers with 501.
const Verb* find_verb(const std::string& method) {
  for (const Verb& verb : kVerbs) {
    if (method == verb.method) return &verb;
  }
  return nullptr;
}

http::Response json_answer(int status, const json::Value& body) {
  http::Response response;
  response.status = status;
  response.content_type = kJson;
  response.body = json::write(body);
  return response;
}

// An error becomes JSON {"error": message} with status 500, unless the method's answer settings
// chose a status or reason before it failed.
http::Response error_answer(const std::string& message, const AnswerSettings* settings) {
  http::Response response = json_answer(500, json::Value::object({{"error", json::Value::string(message)}}));
  if (settings && settings->status) response.status = *settings->status;
  if (settings && settings->reason) response.reason = *settings->reason;
  return response;
}

// An unknown session id gets 403 with this fixed text and never a new session.
http::Response session_expired() {
  http::Response response = json_answer(
      403, json::Value::object({{"SessionExpired", json::Value::string("The specified session has expired due to "
                                                                       "inactivity or was an invalid Session ID")}}));
  response.reason = "Session has expired";
  return response;
}

// Session identifier of the query ("sid" or "sessionid", any case), else of the "dssession"
// item of the Pragma header.
std::string session_id_of(const http::Request& request) {
  std::string id = query_parameter(request.query, {"sid", "sessionid"});
  if (!id.empty()) return id;
  const std::string* pragma = request.header("Pragma");
  if (!pragma) return {};
  // For example, "no-cache, dssession=abc " gives the name "dssession" and the value "abc"; the
  // first dssession item found wins.
  for (std::string_view item : split(*pragma, ',')) {
    std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view name = item.substr(0, equals);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (!iequals(name, "dssession")) continue;
    std::string_view value = item.substr(equals + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    return std::string(value);
  }
  return {};
}

std::string decoded(std::string_view segment) {
  // Decodes only when a '%' is present; other segments are copied unchanged.
  return segment.find('%') == std::string_view::npos ? std::string(segment) : percent_decode(segment);
}

// The method name the verb calls; a quoted segment names the method as written.
std::string called_method(const Verb& verb, const std::string& segment) {
  // A quoted segment skips the verb prefix, so PUT /C/"Item" calls Item, not acceptItem. The
  // closing quote is removed only when it matches the opening one. Callers reject empty segments
  // first, because front() needs a character.
  if (segment.front() == '"' || segment.front() == '\'') {
    std::string name = segment.substr(1);
    if (!name.empty() && name.back() == segment.front()) name.pop_back();
    return name;
  }
  return verb.prefix + segment;
}

// The class and method that a call's two name segments name: as typed, and as registered (nullptr
// when unknown).
struct CalledNames {
  std::string class_name;
  std::string method_name;
  const ServiceClass* service_class = nullptr;
  const ServiceMethod* method = nullptr;
};

CalledNames look_up(const ServiceRegistry& registry, const Verb& verb, std::string_view class_segment,
                    std::string_view method_segment) {
  // Both names are percent-decoded before the lookup.
  CalledNames names{decoded(class_segment), called_method(verb, decoded(method_segment))};
  names.service_class = registry.find(names.class_name);
  // method stays nullptr when the class is unknown.
  if (names.service_class) names.method = names.service_class->find_method(names.method_name);
  return names;
}

// A 401 with a Basic challenge, so the client can retry with credentials.
http::Response challenge() {
  http::Response response;
  response.status = 401;
  response.headers.emplace_back("WWW-Authenticate", "Basic realm=\"REST\"");
  return response;
}

void answer_in_session(http::Response& response, const SessionManager& sessions, const Session& session) {
  // Each answer within a session reports its id and the milliseconds it has left, e.g.
  // "dssession=abc,dssessionexpires=1200000".
  response.headers.emplace_back(
      "Pragma", fmt::format("dssession={},dssessionexpires={}", session.id(), sessions.remaining_ms(session)));
}

}  // namespace

http::Response RestDispatcher::handle(const http::Request& request, CallRecord* record) const {
  std::string_view path = request.path;
  // Drops the leading slash before splitting, so "/api/rest/C/m" gives ["api", "rest", "C", "m"].
  std::vector<std::string_view> segments = split(path.substr(path.empty() ? 0 : 1), '/');
  if (!iequals(segments[0], context_)) {
    http::Response response;
    response.status = 404;
    response.reason = fmt::format("Expected {} context in request {}", context_, path);
    return response;
  }
  // after_context keeps its leading slash, e.g. "/rest/C/m"; it is quoted in the 501 text and cut
  // again below.
  std::string_view after_context = path.substr(1 + segments[0].size());
  if (segments.size() < 2 || !iequals(segments[1], "rest")) {
    http::Response response;
    response.status = 501;
    response.content_type = "text/plain";
    response.body = fmt::format(
        "Specified protocol in request {} is not supported. Current supported protocols are: rest, json, tunnel",
        after_context);
    response.close_connection = true;
    return response;
  }
  if (!find_verb(request.method)) {
    http::Response response;
    response.status = 501;
    response.content_type = "text/plain";
    response.body = fmt::format(
        "Command {} in request is not supported. Accepted commands are: GET, POST, PUT and DELETE", request.method);
    return response;
  }

  std::shared_ptr<Session> session;
  std::string id = session_id_of(request);
  // A session id never falls back to credentials: an unknown id gets 403 even when an
  // Authorization header is present.
  if (!id.empty()) {
    session = services_.sessions.find(id);
    if (!session) return session_expired();
  } else {
    Credentials credentials = basic_credentials(request.header("Authorization"));
    // Records the typed user before authenticating, so a refused login is still logged under that
    // name.
    if (record) record->user = credentials.user;
    Authentication authentication;
    try {
      authentication = services_.authenticator.authenticate(credentials, request.remote_address);
    } catch (const std::exception& e) {
      return error_answer(message_of(e), nullptr);
    }
    // RefusedWithoutUser gets a bare 403 with no challenge, while Refused gets the 401 challenge
    // that invites a retry.
    if (authentication.outcome == AuthenticationOutcome::RefusedWithoutUser) {
      http::Response response;
      response.status = 403;
      return response;
    }
    if (authentication.outcome == AuthenticationOutcome::Refused) return challenge();
    // Each request that authenticates with credentials and no session id opens a new session.
    session = services_.sessions.open(credentials.user, std::move(authentication.session_data));
  }
  if (record) record->user = session->user_name();

  std::string_view rest_path = after_context.substr(1 + segments[1].size());
  if (istarts_with(rest_path, "/CloseSession/")) {
    services_.sessions.close(*session);
    http::Response response;
    response.reason = "{\"result\":[true]}";
    response.content_type = kJson;
    response.body = response.reason;
    return response;
  }
  http::Response response = call(request, *session, rest_path, record);
  // Reads the user name after the call, so a login method that switched the session's user is
  // logged under the new name.
  if (std::string user = session->value("username"); record && !user.empty()) {
    record->user = std::move(user);  // a login method may have switched the session to another user
  }
  answer_in_session(response, services_.sessions, *session);
  return response;
}

// Runs before handle(). It acts only on a REST request of this context with a known verb, no
// session id, and a Basic user whose address or name is cooling down. Such a request gets the 401
// challenge without any authentication attempt; every other request gets nullopt and is handled
// normally.
std::optional<http::Response> RestDispatcher::turn_away(const http::Request& request, CallRecord* record) const {
  std::string_view path = request.path;
  std::vector<std::string_view> segments = split(path.substr(path.empty() ? 0 : 1), '/');
  if (segments.size() < 2 || !iequals(segments[0], context_) || !iequals(segments[1], "rest")) return std::nullopt;
  if (!find_verb(request.method) || !session_id_of(request).empty()) return std::nullopt;
  Credentials credentials = basic_credentials(request.header("Authorization"));
  if (credentials.user.empty() || !services_.authenticator.cooling_down(request.remote_address, credentials.user)) {
    return std::nullopt;
  }
  if (record) record->user = credentials.user;
  return challenge();
}

bool RestDispatcher::runs_at_once(const http::Request& request) const {
  const Verb* verb = find_verb(request.method);
  // Only calls inside an existing session qualify; requests that carry credentials always give
  // false.
  if (!verb || request.path.empty() || session_id_of(request).empty()) return false;
  // The path was checked for emptiness above, so substr(1) is valid.
  std::vector<std::string_view> segments = split(std::string_view(request.path).substr(1), '/');
  if (segments.size() < 4 || !iequals(segments[0], context_) || !iequals(segments[1], "rest") ||
      segments[2].empty() || segments[3].empty())
    return false;
  // Uses the same lookup as call(), so quoting and verb prefixes mean the same here.
  const ServiceMethod* method = look_up(services_.registry, *verb, segments[2], segments[3]).method;
  return method && method->at_once;
}

http::Response RestDispatcher::call(const http::Request& request, Session& session, std::string_view rest_path,
                                    CallRecord* record) const {
  // handle() has already refused unknown verbs, so the pointer is never null here.
  const Verb& verb = *find_verb(request.method);
  // Optional so the catch blocks can tell whether a context exists to take answer settings from.
  std::optional<CallContext> context;
  try {
    std::vector<std::string_view> raw = split(rest_path.substr(rest_path.empty() ? 0 : 1), '/');
    if (raw.size() < 2 || raw[0].empty() || raw[1].empty()) {
      throw CallError("Invalid request format. /className/methodName and eventual parameters expected.");
    }
    auto [class_name, method_name, service_class, method] = look_up(services_.registry, verb, raw[0], raw[1]);
    if (record) {
      // Caps unregistered names, so arbitrary typed text cannot bloat the record; registered names
      // take the registry's spelling.
      constexpr std::size_t kLongestName = 100;  // what is typed may be anything
      record->class_name = service_class ? service_class->name : class_name.substr(0, kLongestName);
      record->method_name = method ? method->name : method_name.substr(0, kLongestName);
      record->registered = method != nullptr;
    }
    if (!method) throw CallError(class_name + "." + method_name + " method not found in the server method list");

    std::string called_name = service_class->name + "." + method->name;
    // From here on the context exists, so a failure in admission, the factory, binding or the
    // method is answered with its settings.
    context.emplace(session, services_.environment, called_name);
    // A login attempted during the call is refused while its address or user name cools down,
    // which also marks the record as throttled; otherwise the authenticator's admit decides.
    const SessionLoginAdmission admission([this, &request, record](const SessionLogin& login) {
      if (services_.authenticator.cooling_down(request.remote_address, login.username)) {
        if (record) record->login_throttled = true;
        return false;
      }
      return services_.authenticator.admit(login, request.remote_address);
    });
    context->set_instance(service_class->factory(*context));

    std::vector<std::string> arguments;
    // Segments after the class and method are the percent-decoded arguments.
    for (std::size_t i = 2; i < raw.size(); ++i) arguments.push_back(decoded(raw[i]));
    // Only PUT and POST pass their body; a body sent with GET or DELETE is ignored.
    bool has_body = request.method == "PUT" || request.method == "POST";
    Arguments bound = bind_arguments(*method, called_name, arguments, has_body ? &request.body : nullptr);
    for (std::string& argument : arguments) wipe_secret(argument);  // a log-in method's password

    std::optional<json::Value> result = method->function(*context, bound);

    const AnswerSettings& settings = context->answer();
    http::Response response;
    // A status chosen in the settings wins; otherwise the verb's status applies, e.g. 201 for PUT.
    response.status = settings.status.value_or(verb.ok_status);
    if (settings.reason) response.reason = *settings.reason;
    if (settings.body) {
      // A custom body replaces the result and the result form. A body of one space sends an empty
      // body, and the content type defaults to JSON.
      response.body = *settings.body == " " ? std::string() : *settings.body;
      response.content_type = settings.content_type.value_or(kJson);
      return response;
    }
    // The envelope form wraps the result as {"result":[value]}, or {"result":[]} when the method
    // returns nothing. The other form writes the bare value and leaves the body empty when there
    // is no result.
    if (form_ == ResultForm::Envelope) {
      json::Value values = json::Value::array();
      if (result) values.push_back(std::move(*result));
      response.body = json::write(json::Value::object({{"result", std::move(values)}}));
      response.content_type = settings.content_type.value_or(kJson);
    } else if (result) {
      response.body = json::write(*result);
      response.content_type = settings.content_type.value_or(kJson);
    } else if (settings.content_type) {
      response.content_type = *settings.content_type;
    }
    return response;
  } catch (const std::exception& e) {
    return error_answer(message_of(e), context ? &context->answer() : nullptr);
  } catch (...) {
    // Exceptions not derived from std::exception are answered too, with a fixed message.
    return error_answer("Unknown error", context ? &context->answer() : nullptr);
  }
}

}  // namespace varonte::rest
