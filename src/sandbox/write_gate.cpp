/*
 * Queues writers in arrival order, with go-next callers pushed to the front. Each Waiter lives on
 * its entering thread's stack, and leave() admits the front one directly under the mutex.
 */
#include "sandbox/write_gate.h"

#include <algorithm>
#include <optional>

#include "common/blocking_wait.h"

namespace varonte::sandbox {

bool WriteGate::enter(std::chrono::milliseconds timeout) { return enter(timeout, false); }

bool WriteGate::enter_next(std::chrono::milliseconds timeout) { return enter(timeout, true); }

bool WriteGate::enter(std::chrono::milliseconds timeout, bool first_in_line) {
  std::unique_lock lock(mutex_);
  if (!held_ && waiting_.empty()) {
    held_ = true;
    holder_went_next_ = first_in_line;
    return true;
  }
  Waiter me;
  me.goes_next = first_in_line;
  if (first_in_line) {
    waiting_.push_front(&me);
  } else {
    waiting_.push_back(&me);
  }
  std::optional<BlockingWait> waiting;  // gives the running turn away while it lasts
  // The running turn is given away only when neither the holder nor the writer now first in line
  // asked to go next.
  if (!holder_went_next_ && !waiting_.front()->goes_next) waiting.emplace();
  if (me.turn.wait_for(lock, timeout, [&] { return me.admitted; })) return true;
  // On timeout the Waiter, which lives on this stack, must leave the queue before it goes out of
  // scope.
  waiting_.erase(std::find(waiting_.begin(), waiting_.end(), &me));
  return false;
}

void WriteGate::leave() {
  std::lock_guard lock(mutex_);
  if (waiting_.empty()) {
    held_ = false;
    holder_went_next_ = false;
    return;
  }
  // The gate passes straight to the next writer, so that no later arrival can overtake it.
  Waiter* next = waiting_.front();
  waiting_.pop_front();
  next->admitted = true;
  // Records whether the new holder went next, which decides whether later arrivals give their
  // turns away.
  holder_went_next_ = next->goes_next;
  next->turn.notify_one();
}

std::size_t WriteGate::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

}  // namespace varonte::sandbox
