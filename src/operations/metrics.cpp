/*
 * Counts requests by class, method and status, keeps a latency histogram and several event
 * counters, and renders all of them as Prometheus text. count_request and render share one mutex
 * for the request map and the histogram, so a scrape sees both in one consistent state. The other
 * counters are relaxed atomics read without that lock, and the open-session count comes from a
 * callback at each rendering.
 */
#include "operations/metrics.h"

#include <fmt/format.h>

namespace varonte::operations {

// Only backslash, double quote and line feed are escaped, each into two characters. Other bytes,
// including other control characters, are copied unchanged, so the output is never shorter than
// the input.
std::string prometheus_label(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c == '\\') out += "\\\\";
    else if (c == '"') out += "\\\"";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

void Metrics::count_request(const std::string& class_name, const std::string& method_name, int status,
                            std::chrono::nanoseconds duration) {
  const double seconds = std::chrono::duration<double>(duration).count();
  std::lock_guard lock(mutex_);
  // A new class, method and status triple starts at zero. The map's ordering keeps render's lines
  // sorted by class, then method, then status.
  ++requests_[{class_name, method_name, status}];
  // Only the first bucket whose bound holds the duration is counted: 30 ms (0.03 s) lands in the
  // 0.05 bucket alone. A duration over 10 s falls in no bucket but still counts in latency_count_,
  // which render prints as the +Inf bucket.
  for (std::size_t i = 0; i < kLatencyBuckets.size(); ++i) {
    if (seconds <= kLatencyBuckets[i]) {
      ++bucket_counts_[i];
      break;
    }
  }
  ++latency_count_;
  latency_sum_ += seconds;
}

std::string Metrics::render() const {
  fmt::memory_buffer out;
  auto header = [&](const char* name, const char* type, const char* help) {
    fmt::format_to(std::back_inserter(out), "# HELP {} {}\n# TYPE {} {}\n", name, help, name, type);
  };
  {
    std::lock_guard lock(mutex_);
    header("varonte_requests_total", "counter",
           "Requests answered, by service class and method (empty outside the REST contexts) and status.");
    for (const auto& [key, count] : requests_) {
      const auto& [class_name, method_name, status] = key;
      fmt::format_to(std::back_inserter(out), "varonte_requests_total{{class=\"{}\",method=\"{}\",status=\"{}\"}} {}\n",
                     prometheus_label(class_name), prometheus_label(method_name), status, count);
    }
    header("varonte_request_duration_seconds", "histogram", "Time from a whole request to its answer.");
    std::uint64_t cumulative = 0;
    // Turns the per-bucket counts into the cumulative ones the format needs: 3 requests at 0.001
    // and 2 at 0.0025 print as 3, then 5.
    for (std::size_t i = 0; i < kLatencyBuckets.size(); ++i) {
      cumulative += bucket_counts_[i];
      fmt::format_to(std::back_inserter(out), "varonte_request_duration_seconds_bucket{{le=\"{}\"}} {}\n",
                     kLatencyBuckets[i], cumulative);
    }
    fmt::format_to(std::back_inserter(out), "varonte_request_duration_seconds_bucket{{le=\"+Inf\"}} {}\n",
                   latency_count_);
    fmt::format_to(std::back_inserter(out), "varonte_request_duration_seconds_sum {}\n", latency_sum_);
    fmt::format_to(std::back_inserter(out), "varonte_request_duration_seconds_count {}\n", latency_count_);
  }
  header("varonte_requests_in_progress", "gauge", "Requests being handled that count against the limit of 32.");
  fmt::format_to(std::back_inserter(out), "varonte_requests_in_progress {}\n", in_progress_.load());
  header("varonte_busy_refusals_total", "counter", "Requests refused because the most allowed were in progress.");
  fmt::format_to(std::back_inserter(out), "varonte_busy_refusals_total {}\n", busy_refusals_.load());
  header("varonte_sessions_open", "gauge", "Open server sessions.");
  // Renders 0 when no callback was set.
  fmt::format_to(std::back_inserter(out), "varonte_sessions_open {}\n", open_sessions_ ? open_sessions_() : 0);
  header("varonte_database_logins_total", "counter",
         "New sessions' database logins that the database refused or that failed otherwise.");
  fmt::format_to(std::back_inserter(out), "varonte_database_logins_total{{outcome=\"refused\"}} {}\n",
                 logins_refused_.load());
  fmt::format_to(std::back_inserter(out), "varonte_database_logins_total{{outcome=\"failed\"}} {}\n",
                 logins_failed_.load());
  header("varonte_logins_throttled_total", "counter",
         "Logins refused without a database check while their address or user name cooled down.");
  fmt::format_to(std::back_inserter(out), "varonte_logins_throttled_total {}\n", logins_throttled_.load());
  return fmt::to_string(out);
}

}  // namespace varonte::operations
