#pragma once
// Database login checks of new sessions run on threads of their own: at most `threads` at a
// time, a few more waiting, and a request waits for its check at most the time-out. A database
// that is slow or does not answer therefore holds no request slot longer than that, and logins
// never take every slot.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace varonte::rest {

class LoginChecks {
 public:
  LoginChecks(std::size_t threads, std::chrono::milliseconds timeout);
  ~LoginChecks();  // waits for the checks in progress
  LoginChecks(const LoginChecks&) = delete;
  LoginChecks& operator=(const LoginChecks&) = delete;

  // The verdict of check(), run on one of the threads; its exception passes through. Throws
  // MessageError when too many checks are waiting already or when the check has not ended
  // within the time-out (it then ends unobserved).
  bool run(std::function<bool()> check);
  // Checks waiting for a thread.
  std::size_t waiting();

 private:
  struct Task;
  void serve();

  const std::chrono::milliseconds timeout_;
  const std::size_t max_waiting_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<Task>> waiting_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace varonte::rest
