#include "http/worker_pool.h"

#include <algorithm>
#include <utility>

#include "common/blocking_wait.h"

namespace varonte::http {

struct WorkerPool::Worker final : WaitObserver {
  explicit Worker(WorkerPool& pool) : pool(pool) {}

  void waiting_begins() override {
    std::lock_guard lock(pool.mutex_);
    pool.give_up_turn(*this);
  }
  void waiting_ends() override {
    std::lock_guard lock(pool.mutex_);
    pool.take_turn(*this);
  }

  WorkerPool& pool;
  std::thread thread;
  std::condition_variable wake;  // this worker's own, waited on while it is idle
  bool woken = false;
  bool has_turn = false;
  Clock::time_point turn_started;
};

WorkerPool::WorkerPool(std::size_t threads, std::size_t running_limit, std::chrono::milliseconds long_run)
    : running_limit_(std::max<std::size_t>(1, running_limit)), long_run_(long_run) {
  threads = std::max<std::size_t>(1, threads);
  for (std::size_t i = 0; i < threads; ++i) workers_.push_back(std::make_unique<Worker>(*this));
  for (auto& worker : workers_) worker->thread = std::thread([this, &worker = *worker] { serve(worker); });
  watch_thread_ = std::thread([this] { watch_long_runs(); });
}

WorkerPool::~WorkerPool() { join(); }

void WorkerPool::post(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(job));
  if (running_ < running_limit_) wake_one();
}

// The most recently idle worker (its stack and caches are the warmest) looks for work again.
void WorkerPool::wake_one() {
  if (idle_.empty()) return;
  Worker* worker = idle_.back();
  idle_.pop_back();
  worker->woken = true;
  worker->wake.notify_one();
}

void WorkerPool::join() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && !watch_thread_.joinable()) return;
    stopping_ = true;
    while (!idle_.empty()) wake_one();
  }
  watcher_.notify_all();
  for (auto& worker : workers_)
    if (worker->thread.joinable()) worker->thread.join();
  if (watch_thread_.joinable()) watch_thread_.join();
}

void WorkerPool::serve(Worker& worker) {
  observe_waits_of_this_thread(&worker);
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!may_start()) {
      if (stopping_ && queue_.empty()) {
        while (!idle_.empty()) wake_one();  // they went idle while work was left: now they end too
        return;
      }
      idle_.push_back(&worker);
      worker.wake.wait(lock, [&] { return worker.woken; });
      worker.woken = false;
      continue;
    }
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    take_turn(worker);
    lock.unlock();
    try {
      job();
    } catch (...) {
      // A job answers its own failures; one that escapes must not end the thread.
    }
    job = nullptr;
    lock.lock();
    // This worker takes the next request itself, if one may start: no other needs waking.
    if (std::exchange(worker.has_turn, false)) --running_;
  }
}

void WorkerPool::take_turn(Worker& worker) {
  if (worker.has_turn) return;
  worker.has_turn = true;
  worker.turn_started = Clock::now();
  ++running_;
  if (watcher_idle_) watcher_.notify_one();
}

void WorkerPool::give_up_turn(Worker& worker) {
  if (!worker.has_turn) return;
  worker.has_turn = false;
  --running_;
  if (may_start()) wake_one();
}

// Every so often, the turns of handlers that have run longer than long_run pass on to waiting
// requests; such a handler goes on running beside them.
void WorkerPool::watch_long_runs() {
  const auto interval = std::max(std::chrono::milliseconds(1), long_run_ / 2);
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (running_ == 0) {
      watcher_idle_ = true;  // nothing runs: sleep until something does
      watcher_.wait(lock, [this] { return running_ > 0 || stopping_; });
      watcher_idle_ = false;
    }
    if (watcher_.wait_for(lock, interval, [this] { return stopping_; })) return;
    const auto now = Clock::now();
    for (auto& worker : workers_)
      if (worker->has_turn && now - worker->turn_started >= long_run_) give_up_turn(*worker);
  }
}

}  // namespace varonte::http
