#include "sandbox/wal_checkpoint.h"

#include <sqlite3.h>

#include "common/blocking_wait.h"

namespace varonte::sandbox {
namespace {

constexpr int kCheckpointPages = 1000;  // SQLite's own threshold

// Pages in the log after this thread's last commit; the commit and the checkpoint that follows it
// run on the same thread.
thread_local int log_pages = 0;

int note_log_pages(void*, sqlite3*, const char*, int pages) {
  log_pages = pages;
  return SQLITE_OK;
}

}  // namespace

void checkpoint_after_commits(sqlite3* db) { sqlite3_wal_hook(db, note_log_pages, nullptr); }

void checkpoint_when_due(sqlite3* db) {
  if (log_pages < kCheckpointPages) return;
  log_pages = 0;
  const BlockingWait writing_to_disk;
  sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace varonte::sandbox
