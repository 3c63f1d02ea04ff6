#include "sandbox/wal_checkpoint.h"

#include <sqlite3.h>

#include <memory>
#include <utility>

#include "common/blocking_wait.h"
#include "sandbox/sqlite_handle.h"
#include "sandbox/write_gate.h"

namespace varonte::sandbox {
namespace {

constexpr int kCheckpointPages = 1000;  // SQLite's own threshold, as growth since the last copy
constexpr int kEmptyingPages = 10000;   // some 40 MB
// How long emptying waits for readers of older pages while writers wait for the gate; past it,
// the log is emptied another time.
constexpr int kReaderWaitMs = 100;

// Pages in the log after this thread's last commit; the commit and the checkpoint that follows it
// run on the same thread.
thread_local int log_pages = 0;

int note_log_pages(void*, sqlite3*, const char*, int pages) {
  log_pages = pages;
  return SQLITE_OK;
}

}  // namespace

void checkpoint_after_commits(sqlite3* db) { sqlite3_wal_hook(db, note_log_pages, nullptr); }

void WalCheckpoints::after_commit(sqlite3* db, const std::string& path) {
  const int pages = std::exchange(log_pages, 0);
  if (pages >= kEmptyingPages) return emptier_.request(path);  // it copies what it can first
  if (!copy_due(pages)) return;
  const BlockingWait writing_to_disk;
  sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

bool WalCheckpoints::copy_due(int pages) {
  int copied_at = copied_at_.load(std::memory_order_relaxed);
  // A log shorter than at the last copy has started afresh since.
  if (pages < copied_at && copied_at_.compare_exchange_strong(copied_at, 0)) copied_at = 0;
  return pages - copied_at >= kCheckpointPages && copied_at_.compare_exchange_strong(copied_at, pages);
}

WalEmptier::WalEmptier(WriteGate& gate, std::chrono::milliseconds busy_timeout)
    : gate_(gate), busy_timeout_(busy_timeout), thread_([this] { run(); }) {}

WalEmptier::~WalEmptier() { stop(); }

void WalEmptier::request(const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    due_path_ = path;
  }
  wake_.notify_one();
}

void WalEmptier::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void WalEmptier::run() {
  std::unique_ptr<SqliteHandle> handle;
  std::string handle_path;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !due_path_.empty(); });
    if (stopping_) return;
    const std::string path = std::exchange(due_path_, {});
    lock.unlock();
    try {
      if (!handle || handle_path != path) {
        handle.reset();
        handle = std::make_unique<SqliteHandle>(path, false, kReaderWaitMs);
        handle->exec("PRAGMA schema_version");  // a first read opens the write-ahead log
        handle_path = path;
      }
      empty(handle->db());
    } catch (const SqliteError&) {
      handle.reset();  // the file is gone or unreadable: the next request opens it again
    }
    lock.lock();
  }
}

// Copies what it can first, so that the writers wait only while the rest is copied and the
// readers of older pages finish; the next writer then starts the log from its beginning.
void WalEmptier::empty(sqlite3* db) {
  sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (!gate_.enter(busy_timeout_)) return;
  sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
  gate_.leave();
}

}  // namespace varonte::sandbox
