/*
 * Counts nested BlockingWait scopes per thread in a thread-local depth, so the observer hears only
 * when the outermost wait begins and ends.
 */
#include "common/blocking_wait.h"

namespace varonte {

namespace {
thread_local WaitObserver* observer = nullptr;
thread_local int depth = 0;
}  // namespace

void observe_waits_of_this_thread(WaitObserver* new_observer) {
  observer = new_observer;
  depth = 0;
}

BlockingWait::BlockingWait() {
  if (depth++ == 0 && observer) observer->waiting_begins();
}

BlockingWait::~BlockingWait() {
  if (--depth == 0 && observer) observer->waiting_ends();
}

}  // namespace varonte
