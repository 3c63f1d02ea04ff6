#pragma once
// The server's counters, rendered in the Prometheus text exposition format for GET /metrics:
// requests answered by service class, method and status, a latency histogram, requests in
// progress, "busy" refusals, open sessions, database logins refused or failed, and logins refused
// unchecked during a cool-down.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace varonte::operations {

class Metrics {
 public:
  // Upper bounds of the latency histogram's buckets, in seconds.
  static constexpr std::array<double, 12> kLatencyBuckets{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                          0.1,   0.25,   0.5,   1,    2.5,   10};

  // One answered request; class and method are empty outside the REST contexts.
  void count_request(const std::string& class_name, const std::string& method_name, int status,
                     std::chrono::nanoseconds duration);
  void request_started() { in_progress_.fetch_add(1, std::memory_order_relaxed); }
  void request_finished() { in_progress_.fetch_sub(1, std::memory_order_relaxed); }
  void count_busy_refusal() { busy_refusals_.fetch_add(1, std::memory_order_relaxed); }
  // A new session's database login that the database refused (bad credentials) or that failed
  // for another reason (database unreachable, unknown alias).
  void count_login_refused() { logins_refused_.fetch_add(1, std::memory_order_relaxed); }
  void count_login_failed() { logins_failed_.fetch_add(1, std::memory_order_relaxed); }
  // A login refused without a database check because its address or user name is cooling down.
  void count_login_throttled() { logins_throttled_.fetch_add(1, std::memory_order_relaxed); }
  // Where the number of open sessions is read at each rendering.
  void set_open_sessions(std::function<std::size_t()> count) { open_sessions_ = std::move(count); }

  // The Prometheus text of every metric; thread-safe.
  std::string render() const;

 private:
  using RequestKey = std::tuple<std::string, std::string, int>;

  mutable std::mutex mutex_;  // guards requests_ and the histogram
  std::map<RequestKey, std::uint64_t> requests_;
  std::array<std::uint64_t, kLatencyBuckets.size()> bucket_counts_{};  // not cumulative
  std::uint64_t latency_count_ = 0;
  double latency_sum_ = 0;

  std::atomic<std::int64_t> in_progress_{0};
  std::atomic<std::uint64_t> busy_refusals_{0};
  std::atomic<std::uint64_t> logins_refused_{0};
  std::atomic<std::uint64_t> logins_failed_{0};
  std::atomic<std::uint64_t> logins_throttled_{0};
  std::function<std::size_t()> open_sessions_;
};

// A label value as the text format writes it: backslash, double quote and line feed escaped.
std::string prometheus_label(const std::string& value);

}  // namespace varonte::operations
