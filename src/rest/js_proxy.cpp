/*
 * Generates the browser proxy script: the fixed runtime object, then one VaronteServer.define call
 * per registered method, each with a JSON entry giving its class, verb, URL name and parameters.
 * route_of maps a method name's prefix to a verb, and method_entry uses that verb to decide which
 * parameters travel in the URL. proxy_file_content keeps a copy on disk and rewrites it when it is
 * missing or older than the program file.
 */
#include "rest/js_proxy.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "json/value.h"
#include "rest/session_manager.h"
#include "rest/text_util.h"

namespace varonte::rest {
namespace {

// The calling code shared by every generated method. A call passes its arguments, then an
// optional callback(status, responseText). The session identifier of each answer's Pragma
// header is kept and sent with the next call; before there is one, VaronteServer.login's
// credentials go as basic authentication.
constexpr const char* kRuntime = R"JS(// Varonte API client proxy, written by the server from its service registry.
// Call TClass.Method(arg1, ..., callback); the callback gets (status, responseText).
var VaronteServer = {
  context: "/datasnap/rest/",
  sessionId: null,
  authorization: null,
  login: function (user, password) {
    this.sessionId = null;
    this.authorization = "Basic " + btoa(unescape(encodeURIComponent(user + ":" + password)));
  },
  call: function (method, args, callback) {
    var url = this.context + encodeURIComponent(method.className) + "/" + encodeURIComponent(method.urlName);
    var body = [];
    for (var i = 0; i < method.params.length; i++) {
      var value = i < args.length ? args[i] : null;
      if (method.params[i].inUrl) {
        var text = value === null ? "null" : (typeof value === "string" ? value : JSON.stringify(value));
        url += "/" + encodeURIComponent(text);
      } else {
        body.push(value);
      }
    }
    var request = new XMLHttpRequest();
    var self = this;
    request.open(method.verb, url, true);
    if (this.sessionId) request.setRequestHeader("Pragma", "dssession=" + this.sessionId);
    else if (this.authorization) request.setRequestHeader("Authorization", this.authorization);
    request.onload = function () {
      var pragma = request.getResponseHeader("Pragma") || "";
      var match = /dssession=([^,]*)/.exec(pragma);
      if (match) self.sessionId = match[1];
      if (callback) callback(request.status, request.responseText);
    };
    request.onerror = function () { if (callback) callback(0, ""); };
    var content = body.length === 0 ? null : JSON.stringify(body.length === 1 ? body[0] : { _parameters: body });
    if (content !== null) request.setRequestHeader("Content-Type", "application/json");
    request.send(content);
  },
  define: function (method) {
    this.methods.push(method);
    var owner = window[method.className] = window[method.className] || {};
    var self = this;
    owner[method.name] = function () {
      var args = Array.prototype.slice.call(arguments, 0, method.params.length);
      var callback = arguments.length > method.params.length ? arguments[method.params.length] : null;
      self.call(method, args, callback);
    };
  },
  methods: []
};
)JS";

const char* kind_name(ParamKind kind) {
  switch (kind) {
    case ParamKind::String:
      return "string";
    case ParamKind::Object:
      return "object";
    case ParamKind::Value:
      return "value";
  }
  // The trailing return covers a value outside the three named kinds.
  return "value";
}

json::Value method_entry(const ServiceClass& service_class, const ServiceMethod& method) {
  MethodRoute route = route_of(method.name);
  // Only PUT and POST carry a body, so for GET and DELETE every parameter stays in the URL.
  bool has_body = route.verb == "PUT" || route.verb == "POST";
  bool in_url = true;
  json::Value params = json::Value::array();
  for (const Param& param : method.params) {
    // Leading string parameters go in the URL; from the first other kind on, a verb with a
    // body carries the rest in it.
    if (has_body && param.kind != ParamKind::String) in_url = false;
    params.push_back(json::Value::object({{"name", json::Value::string(param.name)},
                                          {"kind", json::Value::string(kind_name(param.kind))},
                                          {"inUrl", json::Value::boolean(in_url)}}));
  }
  return json::Value::object({{"className", json::Value::string(service_class.name)},
                              {"name", json::Value::string(method.name)},
                              {"verb", json::Value::string(route.verb)},
                              {"urlName", json::Value::string(route.url_name)},
                              {"params", std::move(params)},
                              {"returnsValue", json::Value::boolean(method.returns_value)}});
}

// True when the proxy file's time cannot be read or is older than the program's. When the
// program's time cannot be read, the existing file is kept.
bool needs_rewrite(const std::filesystem::path& file, const std::filesystem::path& program_file) {
  std::error_code error;
  auto file_time = std::filesystem::last_write_time(file, error);
  if (error) return true;  // missing (or unreadable): write it
  auto program_time = std::filesystem::last_write_time(program_file, error);
  return !error && program_time > file_time;
}

bool write_atomically(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::path temporary = file;
  temporary += ".";
  // A freshly drawn session identifier in the temporary name keeps concurrent writers from sharing
  // one temporary file.
  temporary += draw_session_id();
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    // A failed write removes its partial temporary file and leaves the existing proxy file
    // untouched.
    if (!out.flush()) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  // When the rename fails, the temporary file is removed.
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

}  // namespace

MethodRoute route_of(const std::string& method_name) {
  struct Prefix {
    const char* text;
    const char* verb;
  };
  static constexpr Prefix kPrefixes[] = {{"accept", "PUT"}, {"update", "POST"}, {"cancel", "DELETE"}};
  for (const Prefix& prefix : kPrefixes) {
    std::string_view text = prefix.text;
    // The name must be longer than the prefix, and the prefix is matched without regard to case:
    // "acceptOrder" gives PUT "Order", while a bare "accept" stays GET "accept".
    if (method_name.size() > text.size() && istarts_with(method_name, text)) {
      return {prefix.verb, method_name.substr(text.size())};
    }
  }
  return {"GET", method_name};
}

std::string javascript_proxy(const ServiceRegistry& registry) {
  // The runtime comes first because each define call that follows uses VaronteServer.
  std::string out = kRuntime;
  for (const auto& service_class : registry.classes()) {
    for (const ServiceMethod& method : service_class->methods) {
      out += "VaronteServer.define(";
      json::write_to(out, method_entry(*service_class, method));
      out += ");\n";
    }
  }
  return out;
}

std::string proxy_file_content(const std::filesystem::path& file, const std::filesystem::path& program_file,
                               const ServiceRegistry& registry) {
  if (needs_rewrite(file, program_file)) {
    std::string text = javascript_proxy(registry);
    // The result of the write is not used; the fresh text is returned either way.
    write_atomically(file, text);
    return text;
  }
  std::ifstream in(file, std::ios::binary);
  // When the existing file cannot be opened, text generated in memory is returned and the file is
  // not rewritten.
  if (!in) return javascript_proxy(registry);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace varonte::rest
