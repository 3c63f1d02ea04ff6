#pragma once
// The web module: routes every HTTP request to an HTML page, a REST dispatcher, a static file or
// the redirect to "/". First match wins:
//   0. the operations routes (/health/live, /health/ready, /metrics, ...), without session;
//   1. /ReverseString -> the ReverseString page; /ServerFunctionInvoker -> its page, for local
//      clients only (others fall through);
//   2. /datasnap*     -> the "datasnap" REST dispatcher (results in {"result":[...]});
//   3. GET/HEAD of an existing file with a served extension -> the file (the client proxy
//      serverfunctions.js is rewritten first when missing or older than the program);
//   4. /api/rest/*    -> the "api" REST dispatcher (results alone);
//   5. "" or "/"      -> the ReverseString page; anything else -> 302 to "/".
#include <filesystem>
#include <optional>
#include <string_view>

#include "db/regional.h"
#include "http/message.h"
#include "rest/operations_routes.h"
#include "rest/request_observer.h"
#include "rest/rest_dispatcher.h"

namespace varonte::rest {

// "127.0.0.1", "0:0:0:0:0:0:0:1", "::1", and the IPv4-mapped forms of the loopback address.
bool is_local_client(std::string_view remote_address);

class WebModule {
 public:
  WebModule(RestServices services, const OperationsRoutes& operations, RequestObserver& observer);

  // Thread-safe; never throws.
  http::Response handle(const http::Request& request) const;
  // The answer given at once, before the request takes a request slot, to a login refused
  // during a cool-down; nothing for any other request. Quick; thread-safe.
  std::optional<http::Response> screen(const http::Request& request) const;
  // Whether the request is a REST call that runs at once on the I/O thread (no database, no
  // login, no wait). Quick; thread-safe.
  bool runs_at_once(const http::Request& request) const;

 private:
  http::Response route(const http::Request& request, RouteNote& note) const;
  // The REST dispatcher route() gives the request to, if any.
  const RestDispatcher* dispatcher_for(const http::Request& request) const;
  http::Response page(const char* template_name, const http::Request& request, bool local) const;
  bool serve_file(const http::Request& request, http::Response& response) const;

  RestServices services_;
  const OperationsRoutes& operations_;
  RequestObserver& observer_;
  std::filesystem::path root_;
  db::FormatSettings regional_;  // the host's format of the pages' server time
  RestDispatcher datasnap_;
  RestDispatcher api_;
};

}  // namespace varonte::rest
