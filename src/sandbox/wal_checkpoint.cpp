#include "sandbox/wal_checkpoint.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>

#include "sandbox/sqlite_handle.h"
#include "sandbox/write_gate.h"

namespace varonte::sandbox {
namespace {

constexpr int kCheckpointPages = 1000;  // SQLite's own threshold, as growth since the last copy
constexpr int kEmptyingPages = 10000;   // some 40 MB
// Before emptying, the log is copied up to this many times, until at most kShortRest pages
// committed meanwhile are left for the writers to wait on.
constexpr int kCopiesBeforeEmptying = 4;
constexpr int kShortRest = 50;
// How long emptying waits for readers of older pages while writers wait for the gate; past it,
// the gate is passed on and the log is emptied another time.
constexpr std::chrono::milliseconds kReaderWait{20};

// Readers of older pages finish within a millisecond or so, unless their thread lost its core;
// SQLite's own busy handler would sleep 1, 2, 5, 10... ms between its looks while every writer
// waits.
int look_again_soon(void*, int looks) {
  constexpr std::chrono::microseconds kPause{200};
  if (looks * kPause >= kReaderWait) return 0;
  std::this_thread::sleep_for(kPause);
  return 1;
}

// Pages in the log after this thread's last commit; the commit and the request for a copy that
// follows it run on the same thread.
thread_local int log_pages = 0;

int note_log_pages(void*, sqlite3*, const char*, int pages) {
  log_pages = pages;
  return SQLITE_OK;
}

int read_first_number(void* number, int, char** values, char**) {
  *static_cast<int*>(number) = values[0] ? std::atoi(values[0]) : 0;
  return SQLITE_OK;
}

// Starts an emptied log afresh with a commit of one page: the data file's header, its user version
// written unchanged. The commit that starts a log syncs the log's new header; made here, that sync
// is part of the emptying, behind which the waiting writers keep their running turns. Made by the
// next writer, it would hold the gate for the sync while the writers behind it gave their turns
// away, and each of them would afterwards have to be woken in turn.
void start_log_afresh(sqlite3* db) {
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
  int version = 0;
  const std::string write_version = "PRAGMA user_version = ";
  const bool committed =
      sqlite3_exec(db, "PRAGMA user_version", read_first_number, &version, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, (write_version + std::to_string(version)).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!committed) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace

void checkpoint_after_commits(sqlite3* db) { sqlite3_wal_hook(db, note_log_pages, nullptr); }

void WalCheckpoints::after_commit(const std::string& path) {
  const int pages = std::exchange(log_pages, 0);
  if (pages >= kEmptyingPages) return emptier_.empty_soon(path, pages);
  if (copy_due(pages)) emptier_.copy_soon(path);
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

void WalEmptier::copy_soon(const std::string& path) { request(path, false, 0); }

void WalEmptier::empty_soon(const std::string& path, int log_pages) { request(path, true, log_pages); }

void WalEmptier::request(const std::string& path, bool empty, int log_pages) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    if (due_path_ != path) due_empty_ = false;
    if (empty) due_log_pages_ = due_empty_ ? std::min(due_log_pages_, log_pages) : log_pages;
    due_path_ = path;
    due_empty_ = due_empty_ || empty;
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
    const bool empty = std::exchange(due_empty_, false);
    const int log_pages = due_log_pages_;
    lock.unlock();
    try {
      if (!handle || handle_path != path) {
        handle.reset();
        emptied_length_ = -1;
        handle = std::make_unique<SqliteHandle>(path, false, 0);
        sqlite3_busy_handler(handle->db(), look_again_soon, nullptr);  // waits for readers instead
        // Its one commit, the one that starts an emptied log afresh, syncs only the log's header.
        handle->exec("PRAGMA synchronous = NORMAL");
        handle->exec("PRAGMA schema_version");  // a first read opens the write-ahead log
        handle_path = path;
      }
      copy(handle->db(), empty, log_pages);
    } catch (const SqliteError&) {
      handle.reset();  // the file is gone or unreadable: the next request opens it again
    }
    lock.lock();
  }
}

// Copies what it can without the gate. To empty the log, it then takes the gate, so that the
// writers wait only while the rest is copied, the readers of older pages finish and the log is
// started afresh.
void WalEmptier::copy(sqlite3* db, bool empty, int log_pages) {
  int log_length = 0;
  int copied = 0;
  sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log_length, &copied);
  // The writers wait while the pages committed since the last copy are synced and copied: copy
  // again while that rest is long (each copy leaves what was committed while it ran).
  for (int pass = 1; empty && pass < kCopiesBeforeEmptying && log_length - copied > kShortRest; ++pass)
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log_length, &copied);
  // A shorter log has started afresh since the request; one as long as at the last emptying has
  // not (starting it afresh failed: another process was writing), but holds nothing newer: the
  // next writer starts it afresh.
  if (!empty || log_length < log_pages || log_length == emptied_length_ || !gate_.enter_next(busy_timeout_)) return;
  const bool emptied =
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, &log_length, &copied) == SQLITE_OK &&
      copied == log_length;
  if (emptied) start_log_afresh(db);
  gate_.leave();
  if (emptied) emptied_length_ = log_length;
}

}  // namespace varonte::sandbox
