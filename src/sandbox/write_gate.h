#pragma once
// The one write transaction of a sandbox data file, handed to this process's connections in the
// order they ask for it. SQLite lets one connection write at a time, and its busy handler makes
// a waiting writer sleep and retry in growing steps, so that under load writers wake late and in
// no order; the connections of one sandbox wait here instead and each is woken as soon as the
// writer before it has finished. A waiting writer gives its running turn in the server's worker
// pool to another request (see common/blocking_wait.h), except behind one that asked to go next
// (the emptying of the write-ahead log, which holds the gate for a few disk syncs): requests
// started then would only reach the gate and wait as well, and afterwards each would have to be
// woken in turn while the first writer's thread could go straight on with the next request.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

namespace varonte::sandbox {

class WriteGate {
 public:
  // Waits until every writer that asked before has left; false when that took longer than
  // timeout (the caller then does not hold the gate).
  bool enter(std::chrono::milliseconds timeout);
  // The same, ahead of every writer waiting now: for short work that is due before theirs.
  bool enter_next(std::chrono::milliseconds timeout);
  // Hands the gate to the writer that has waited longest, if any.
  void leave();
  std::size_t waiting() const;  // writers waiting now

 private:
  bool enter(std::chrono::milliseconds timeout, bool first_in_line);

  struct Waiter {
    std::condition_variable turn;
    bool admitted = false;
    bool goes_next = false;
  };
  mutable std::mutex mutex_;
  bool held_ = false;
  bool holder_went_next_ = false;  // the gate is held by one that asked to go next
  std::deque<Waiter*> waiting_;  // in arrival order
};

}  // namespace varonte::sandbox
