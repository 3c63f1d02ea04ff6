#pragma once
// Watches every request the web module answers: the metrics count it, and the access log (when
// one is set) writes its line. Only what a CallRecord or the route's own path holds is written,
// never arguments, credentials or session identifiers.
#include <chrono>
#include <memory>
#include <string>

#include "http/message.h"
#include "rest/rest_dispatcher.h"

namespace varonte::operations {
class AccessLog;
class Metrics;
}  // namespace varonte::operations

namespace varonte::rest {

// What routing learnt of one request.
struct RouteNote {
  bool rest_call = false;  // a REST dispatcher answered; call holds what it learnt
  CallRecord call;
  std::string path = "-";  // other routes: the path when it names one of the server's own pages or files
};

class RequestObserver {
 public:
  explicit RequestObserver(operations::Metrics& metrics);
  ~RequestObserver();

  // Set before the server serves; nullptr: no access log.
  void set_access_log(std::unique_ptr<operations::AccessLog> log);

  // counted: the request counts against the requests in progress.
  void started(bool counted);
  void answered(const http::Request& request, const http::Response& response, const RouteNote& note,
                std::chrono::nanoseconds duration, bool counted);
  // A request the HTTP server refused because the most allowed were in progress.
  void refused_busy(const http::Request& request, const http::Response& response);
  // A login answered at once with the challenge because its address or user name is cooling down.
  void refused_login(const http::Request& request, const http::Response& response, const RouteNote& note);

 private:
  void log(const http::Request& request, const http::Response& response, const RouteNote& note,
           std::chrono::nanoseconds duration);

  operations::Metrics& metrics_;
  std::unique_ptr<operations::AccessLog> access_log_;
};

}  // namespace varonte::rest
