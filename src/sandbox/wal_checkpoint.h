#pragma once
// Checkpoints of the sandbox's write-ahead log, on a thread of the sandbox's own. SQLite copies
// the log into the data file inside the commit that makes it long, while that writer still holds
// the write gate and every other writer waits, and the committing request waits for the copy's
// syncs; instead, the sandbox's commits only note the log's length, and the log thread copies it
// (without the gate). Such a copy never starts the log afresh while readers come and go without a
// pause, so a log that has grown much longer is emptied: the log thread copies it (again, while
// much was committed during the copy), then takes the write gate ahead of the waiting writers,
// copies the rest, waits for the readers of older pages and starts the log afresh.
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

  // Copies the log of the data file at `path` into it soon, on the emptier's thread.
  void copy_soon(const std::string& path);
  // Copies it, then starts it afresh, unless it has been started afresh since it had `log_pages`
  // pages (several commits ask while one emptying runs).
  void empty_soon(const std::string& path, int log_pages = 0);
  // Ends the thread (and its handle on the data file); later requests are ignored.
  void stop();

 private:
  void request(const std::string& path, bool empty, int log_pages);
  void run();
  void copy(sqlite3* db, bool empty, int log_pages);

  WriteGate& gate_;
  const std::chrono::milliseconds busy_timeout_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string due_path_;  // empty: nothing to do
  bool due_empty_ = false;
  int due_log_pages_ = 0;
  int emptied_length_ = -1;  // the log's length when it was last emptied; the log thread's own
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

  // After a commit on this thread: asks the log thread for a copy when one is due, or for the
  // emptying of a much longer log.
  void after_commit(const std::string& path);
  // Whether a log of `pages` pages is due for a copy; claims the copy when it is.
  bool copy_due(int pages);
  void stop() { emptier_.stop(); }

 private:
  std::atomic<int> copied_at_{0};  // the log's length at the last copy
  WalEmptier emptier_;
};

}  // namespace varonte::sandbox
