/*
 * Records each answered or refused request in the metrics and, when an access log is set, writes
 * one record for it through log(). started() and answered() bracket a routed request and should
 * get the same counted flag, so the in-progress counter rises and falls together. Refusals happen
 * before routing, so they are logged with zero duration.
 */
#include "rest/request_observer.h"

#include "operations/access_log.h"
#include "operations/metrics.h"

namespace varonte::rest {

RequestObserver::RequestObserver(operations::Metrics& metrics) : metrics_(metrics) {}

RequestObserver::~RequestObserver() = default;

void RequestObserver::set_access_log(std::unique_ptr<operations::AccessLog> log) { access_log_ = std::move(log); }

void RequestObserver::started(bool counted) {
  if (counted) metrics_.request_started();
}

void RequestObserver::answered(const http::Request& request, const http::Response& response, const RouteNote& note,
                               std::chrono::nanoseconds duration, bool counted) {
  if (counted) metrics_.request_finished();
  // Counts a login throttled during the call itself; refused_login counts those turned away before
  // routing.
  if (note.call.login_throttled) metrics_.count_login_throttled();
  // Labels only of registered methods, so that what clients type cannot multiply the series.
  const bool known = note.rest_call && note.call.registered;
  // Non-REST requests and unregistered methods all share the one series with empty labels.
  metrics_.count_request(known ? note.call.class_name : std::string(), known ? note.call.method_name : std::string(),
                         response.status, duration);
  log(request, response, note, duration);
}

void RequestObserver::refused_busy(const http::Request& request, const http::Response& response) {
  metrics_.count_busy_refusal();
  log(request, response, RouteNote{}, std::chrono::nanoseconds(0));  // refused before routing: no path known
}

void RequestObserver::refused_login(const http::Request& request, const http::Response& response,
                                    const RouteNote& note) {
  metrics_.count_login_throttled();
  log(request, response, note, std::chrono::nanoseconds(0));
}

void RequestObserver::log(const http::Request& request, const http::Response& response, const RouteNote& note,
                          std::chrono::nanoseconds duration) {
  // Without an access log, only the metrics are kept.
  if (!access_log_) return;
  operations::AccessRecord record;
  // Subtracts the duration from the current time, so the record holds the request's start time,
  // not its finish.
  record.time = std::chrono::system_clock::now() -
                std::chrono::duration_cast<std::chrono::system_clock::duration>(duration);
  record.client = request.remote_address;
  record.verb = request.method;
  // REST calls are logged by class and method; any other request is logged by note.path, which
  // defaults to "-".
  if (!note.call.class_name.empty()) {
    record.class_name = note.call.class_name;
    record.method_name = note.call.method_name;
  } else {
    record.path = note.path;
  }
  record.status = response.status;
  record.bytes = response.body.size();
  record.duration = duration;
  // The user is written only for REST calls; other routes leave the record's default.
  if (note.rest_call) record.user = note.call.user;
  access_log_->write(record);
}

}  // namespace varonte::rest
