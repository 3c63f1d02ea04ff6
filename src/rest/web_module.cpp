/*
 * Routes each HTTP request through route() to an operations route, an HTML page, one of two REST
 * dispatchers, a static file or a redirect. handle() wraps route() with timing and the observer's
 * started/answered pair, and it turns any thrown exception into a plain-text 500. screen() and
 * runs_at_once() make the same dispatcher choice before the request takes a slot, through
 * dispatcher_for(). That choice must stay in step with route()'s order, in which static files are
 * tried before /api/rest/.
 */
#include "rest/web_module.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>

#include "common/deployment_settings.h"
#include "common/message_error.h"
#include "rest/html_pages.h"
#include "rest/js_proxy.h"
#include "rest/static_files.h"
#include "rest/text_util.h"

namespace varonte::rest {
namespace {

// Compares whole path components, not characters, after weakly_canonical resolves '.', '..' and
// existing links. Root /opt/app holds /opt/app/www/a.css but not /opt/apple/x, whose third
// component differs. Any canonicalisation error counts as outside.
bool inside(const std::filesystem::path& root, const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::path canonical_root = std::filesystem::weakly_canonical(root, error);
  if (error) return false;
  std::filesystem::path canonical_file = std::filesystem::weakly_canonical(file, error);
  if (error) return false;
  auto mismatch = std::mismatch(canonical_root.begin(), canonical_root.end(), canonical_file.begin(),
                                canonical_file.end());
  return mismatch.first == canonical_root.end();
}

}  // namespace

bool is_local_client(std::string_view address) {
  for (std::string_view local : {"127.0.0.1", "0:0:0:0:0:0:0:1", "::1", "::ffff:127.0.0.1", "0:0:0:0:0:ffff:127.0.0.1"}) {
    if (iequals(address, local)) return true;
  }
  return false;
}

// datasnap_ wraps results in an envelope and api_ returns them bare; both get the same services.
WebModule::WebModule(RestServices services, const OperationsRoutes& operations, RequestObserver& observer)
    : services_(services),
      operations_(operations),
      observer_(observer),
      root_(services.environment.program_dir),
      regional_(common::regional_settings(services.environment.settings).format),
      datasnap_("datasnap", ResultForm::Envelope, services),
      api_("api", ResultForm::BareValue, services) {}

http::Response WebModule::handle(const http::Request& request) const {
  const auto start = std::chrono::steady_clock::now();
  // Operations routes are left out of the observer's counts. The same flag is passed to started
  // and answered, so each started is matched by an answered with that flag.
  const bool counted = !OperationsRoutes::handles(request.path);
  observer_.started(counted);
  RouteNote note;
  http::Response response;
  try {
    response = route(request, note);
  } catch (const std::exception& e) {
    response = http::Response();
    response.status = 500;
    response.content_type = "text/plain; charset=utf-8";
    response.body = message_of(e);
  }
  observer_.answered(request, response, note, std::chrono::steady_clock::now() - start, counted);
  return response;
}

const RestDispatcher* WebModule::dispatcher_for(const http::Request& request) const {
  const std::string& path = request.path;
  // A GET or HEAD under /api/rest/ that static_file_path maps to a file is left to route's file
  // step, so no dispatcher is named for it.
  if (istarts_with(path, "/datasnap")) return &datasnap_;
  if (istarts_with(path, "/api/rest/") &&
      !((request.method == "GET" || request.method == "HEAD") && static_file_path(root_, path)))
    return &api_;
  return nullptr;
}

std::optional<http::Response> WebModule::screen(const http::Request& request) const {
  const RestDispatcher* dispatcher = dispatcher_for(request);
  if (!dispatcher) return std::nullopt;
  RouteNote note;
  note.rest_call = true;
  note.path = dispatcher == &datasnap_ ? "/datasnap" : "/api/rest";
  // turn_away fills note.call; the observer hears only of the requests it refuses.
  std::optional<http::Response> answer = dispatcher->turn_away(request, &note.call);
  if (answer) observer_.refused_login(request, *answer, note);
  return answer;
}

bool WebModule::runs_at_once(const http::Request& request) const {
  const RestDispatcher* dispatcher = dispatcher_for(request);
  return dispatcher && dispatcher->runs_at_once(request);
}

http::Response WebModule::route(const http::Request& request, RouteNote& note) const {
  const std::string& path = request.path;
  if (OperationsRoutes::handles(path)) {
    note.path = path;
    return operations_.handle(request);
  }
  bool local = is_local_client(request.remote_address);
  if (iequals(path, "/ReverseString")) {
    note.path = path;
    return page("reversestring.html", request, local);
  }
  // A non-local request for /ServerFunctionInvoker falls through to the later rules, such as the
  // file step or the 302.
  if (local && iequals(path, "/ServerFunctionInvoker")) {
    note.path = path;
    return page("serverfunctioninvoker.html", request, local);
  }
  if (istarts_with(path, "/datasnap")) {
    note.rest_call = true;
    note.path = "/datasnap";
    return datasnap_.handle(request, &note.call);
  }
  if (request.method == "GET" || request.method == "HEAD") {
    http::Response file;
    // A missing or unreadable file lets the request go on to the /api/rest/ rule, the root page or
    // the redirect.
    if (serve_file(request, file)) {
      note.path = path;
      return file;
    }
  }
  if (istarts_with(path, "/api/rest/")) {
    note.rest_call = true;
    note.path = "/api/rest";
    return api_.handle(request, &note.call);
  }
  if (path.empty() || path == "/") {
    note.path = "/";
    return page("reversestring.html", request, local);
  }
  http::Response redirect;
  redirect.status = 302;
  redirect.headers.emplace_back("Location", "/");
  return redirect;
}

http::Response WebModule::page(const char* template_name, const http::Request& request, bool local) const {
  const std::string* host = request.header("Host");
  const db::DateTime now = db::local_now();
  // The page gets the Host header (empty when absent), the listening port, the local flag and the
  // server time, written as the regional date, a space, then the time.
  PageValues values{host ? *host : std::string(), request.local_port, local,
                    db::format_date(now, regional_) + " " + db::format_time(now, regional_)};
  return html_page(root_ / "templates" / template_name, values);
}

bool WebModule::serve_file(const http::Request& request, http::Response& response) const {
  std::optional<std::filesystem::path> file = static_file_path(root_, request.path);
  // Any path whose canonical form leaves root_ is refused here, before anything is read.
  if (!file || !inside(root_, *file)) return false;
  std::string content_type = *static_content_type(file->filename().string());
  if (iequals(file->filename().string(), "serverfunctions.js")) {
    // One file per folder whatever case the request spells the name in.
    std::error_code error;
    if (!std::filesystem::is_directory(file->parent_path(), error)) return false;
    // The proxy body is built from the folder, the program file and the registry instead of being
    // read from disk as is.
    response.body = proxy_file_content(file->parent_path() / "serverfunctions.js",
                                       services_.environment.program_file, services_.registry);
  } else {
    std::error_code error;
    if (!std::filesystem::is_regular_file(*file, error)) return false;
    // The file is read whole in binary mode, so its bytes reach the body unchanged; content_type
    // is set only after reading succeeds.
    std::ifstream in(*file, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    response.body = text.str();
  }
  response.content_type = content_type;
  return true;
}

}  // namespace varonte::rest
