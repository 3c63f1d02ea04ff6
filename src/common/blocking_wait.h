#pragma once
// Marks a stretch in which the calling thread waits for something outside itself: a lock that
// another request holds, a login check, a remote database or web service. The server's worker
// pool runs only a few requests at once (about as many as the machine has cores); while one of
// them waits, the pool lets another run in its place.

namespace varonte {

// Told when the thread it was set for starts and stops waiting (outermost wait only).
class WaitObserver {
 public:
  virtual void waiting_begins() = 0;
  virtual void waiting_ends() = 0;

 protected:
  ~WaitObserver() = default;
};

// The calling thread's observer; nullptr (the default) for none.
void observe_waits_of_this_thread(WaitObserver* observer);

class BlockingWait {
 public:
  BlockingWait();
  ~BlockingWait();
  BlockingWait(const BlockingWait&) = delete;
  BlockingWait& operator=(const BlockingWait&) = delete;
};

}  // namespace varonte
