#pragma once
// The threads that run request handlers. A handler may block (database work, a remote service),
// so there is a thread for every request allowed in progress; but only `running_limit` of them
// (the server gives as many as the machine has cores besides its I/O threads) run at the same
// time. The others wait in arrival order, so that a request runs to its end instead of sharing
// the cores with dozens of others, and handing a request over rarely has to wake a sleeping
// thread.
//
// A handler gives its turn to the next request while it waits on something outside itself
// (a `BlockingWait`), and also once it has run longer than `long_run`, so that a long report
// or an unmarked wait never holds the others up for more than that.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace varonte::http {

class WorkerPool {
 public:
  using Clock = std::chrono::steady_clock;

  WorkerPool(std::size_t threads, std::size_t running_limit, std::chrono::milliseconds long_run);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void post(std::function<void()> job);
  // Runs what was posted, then ends the threads.
  void join();

 private:
  struct Worker;

  void serve(Worker& worker);
  void watch_long_runs();
  bool may_start() const { return !queue_.empty() && running_ < running_limit_; }
  // With mutex_ held:
  void give_up_turn(Worker& worker);
  void take_turn(Worker& worker);
  void wake_one();

  const std::size_t running_limit_;
  const std::chrono::milliseconds long_run_;
  std::mutex mutex_;
  std::condition_variable watcher_;  // the long-run watcher sleeps here
  std::deque<std::function<void()>> queue_;
  std::size_t running_ = 0;  // workers that hold a turn
  bool stopping_ = false;
  bool watcher_idle_ = false;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<Worker*> idle_;
  std::thread watch_thread_;
};

}  // namespace varonte::http
