/*
 * Runs login checks on a fixed pool of worker threads. run() queues a shared Task, wakes one
 * worker and waits up to the time-out for the Task's promise. serve() on each worker pops tasks
 * oldest first and sets that promise with the check's verdict or exception. A caller that times
 * out marks its task abandoned and removes it from the queue. The destructor sets stopping_ under
 * the mutex, wakes every worker and joins them; a worker returns only once the queue is empty.
 */
#include "rest/login_checks.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <string>

#include "common/blocking_wait.h"
#include "common/message_error.h"

namespace varonte::rest {

struct LoginChecks::Task {
  std::function<bool()> check;
  std::promise<bool> verdict;
  std::atomic<bool> abandoned{false};  // the request stopped waiting: the check need not run
};

LoginChecks::LoginChecks(std::size_t threads, std::chrono::milliseconds timeout)
    : timeout_(timeout), max_waiting_(4 * std::max<std::size_t>(1, threads)) {
  for (std::size_t i = 0; i < std::max<std::size_t>(1, threads); ++i) threads_.emplace_back([this] { serve(); });
}

LoginChecks::~LoginChecks() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

bool LoginChecks::run(std::function<bool()> check) {
  auto task = std::make_shared<Task>();
  task->check = std::move(check);
  std::future<bool> verdict = task->verdict.get_future();
  {
    std::lock_guard lock(mutex_);
    if (waiting_.size() >= max_waiting_) {
      throw MessageError("Too many logins are being checked at the moment. Please try again later");
    }
    waiting_.push_back(task);
  }
  wake_.notify_one();
  const bool answered = [&] {
    const BlockingWait waiting;
    return verdict.wait_for(timeout_) == std::future_status::ready;
  }();
  if (!answered) {
    // The flag covers a task a worker has already popped but not yet started; a check already
    // running still sets its promise, and the shared_ptr keeps the Task alive until then.
    task->abandoned = true;
    {
      std::lock_guard lock(mutex_);  // a check that has not started leaves the queue at once
      std::erase(waiting_, task);
    }
    throw MessageError("The database did not answer the login within " +
                       std::to_string(std::chrono::ceil<std::chrono::seconds>(timeout_).count()) +
                       " seconds");
  }
  return verdict.get();
}

std::size_t LoginChecks::waiting() {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

void LoginChecks::serve() {
  while (true) {
    std::shared_ptr<Task> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (waiting_.empty()) return;  // stopping, nothing left
      task = std::move(waiting_.front());
      waiting_.pop_front();
    }
    if (task->abandoned) continue;
    try {
      task->verdict.set_value(task->check());
    } catch (...) {
      task->verdict.set_exception(std::current_exception());
    }
  }
}

}  // namespace varonte::rest
