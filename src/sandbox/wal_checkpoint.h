#pragma once
// Checkpoints of the sandbox's write-ahead log outside the write gate. SQLite copies the log into
// the data file inside the commit that makes it long, while that writer still holds the gate and
// every other writer waits; the sandbox's handles copy it after the writer has passed the gate on
// instead. Such a copy never starts the log afresh while readers come and go without a pause, so
// a log that has grown much longer is emptied by a thread of the sandbox's own, which takes the
// write gate and waits for the readers of older pages.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace varonte::sandbox {

class WriteGate;

class WalEmptier {
 public:
  // Waits up to busy_timeout for the gate.
  WalEmptier(WriteGate& gate, std::chrono::milliseconds busy_timeout);
  ~WalEmptier();
  WalEmptier(const WalEmptier&) = delete;
  WalEmptier& operator=(const WalEmptier&) = delete;

  // Empties the log of the data file at `path` soon, on the emptier's thread.
  void request(const std::string& path);
  // Ends the thread (and its handle on the data file); later requests are ignored.
  void stop();

 private:
  void run();
  void empty(sqlite3* db);

  WriteGate& gate_;
  const std::chrono::milliseconds busy_timeout_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string due_path_;  // empty: nothing to do
  bool stopping_ = false;
  std::thread thread_;
};

// Replaces SQLite's own checkpoints on a handle: its commits note the log's length.
void checkpoint_after_commits(sqlite3* db);

// The checkpoints of one data file's handles. A log that readers keep from starting afresh stays
// long, so a copy is due each time the log has grown by another thousand pages since the last
// copy, not after every commit that finds it long (each copy syncs the log and the data file).
class WalCheckpoints {
 public:
  WalCheckpoints(WriteGate& gate, std::chrono::milliseconds busy_timeout) : emptier_(gate, busy_timeout) {}

  // After a commit on this thread: copies into the data file what no reader still needs, without
  // waiting for anyone, when a copy is due; a much longer log goes to the emptier instead.
  void after_commit(sqlite3* db, const std::string& path);
  // Whether a log of `pages` pages is due for a copy; claims the copy when it is.
  bool copy_due(int pages);
  void stop() { emptier_.stop(); }

 private:
  std::atomic<int> copied_at_{0};  // the log's length at the last copy
  WalEmptier emptier_;
};

}  // namespace varonte::sandbox
