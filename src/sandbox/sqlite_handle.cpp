/*
 * Wraps one SQLite connection, opened through the batching VFS without SQLite's own mutex, and
 * keeps up to 200 prepared statements keyed by their SQL text in least-recently-used order, with
 * the newest at the front of ages_. prepared hands out a statement inside a Lease. The Lease's
 * destructor resets a cached statement and marks it free, or finalizes one prepared outside the
 * cache. evict_oldest skips leased statements, and the destructor finalizes the cache before
 * closing the connection.
 */
#include "sandbox/sqlite_handle.h"

#include <sqlite3.h>

#include <iterator>

#include "sandbox/log_write_batching.h"

namespace varonte::sandbox {
namespace {

constexpr std::size_t kCachedStatements = 200;

// Before SQLite's first use in the process: it keeps no memory statistics, which would make every
// allocation of every connection take one process-wide lock. (Too late once SQLite runs: then it
// stays as it is.)
void configure_sqlite_once() {
  // The static local makes the call once per process; its result is ignored because the setting is
  // refused once SQLite is already in use.
  static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)configured;
}

}  // namespace

SqliteHandle::SqliteHandle(const std::string& path, bool create, int busy_timeout_ms) {
  configure_sqlite_once();
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags, batching_vfs_name());
  if (rc != SQLITE_OK) {
    // sqlite3_open_v2 can leave a handle even when it fails, which holds the message and must
    // still be closed; a null handle means allocation itself failed.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqliteError("cannot open " + path + ": " + message, rc);
  }
  // Extended result codes are off, and fail and exec also mask with 0xff, so SqliteError carries
  // primary codes only.
  sqlite3_extended_result_codes(db_, 0);
  sqlite3_busy_timeout(db_, busy_timeout_ms);
}

SqliteHandle::~SqliteHandle() {
  clear_cache();
  sqlite3_close_v2(db_);
}

void SqliteHandle::fail() const { throw SqliteError(sqlite3_errmsg(db_), sqlite3_errcode(db_) & 0xff); }

void SqliteHandle::exec(const std::string& sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string text = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    throw SqliteError(text, rc & 0xff);
  }
}

int SqliteHandle::run_cached(const std::string& sql) {
  try {
    const Lease lease = prepared(sql);
    // Steps only once: a statement that yields rows reports success after its first row, and the
    // Lease's destructor resets it.
    const int rc = sqlite3_step(lease.get());
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
  } catch (const SqliteError& error) {
    return error.code() != SQLITE_OK ? error.code() : SQLITE_ERROR;
  }
}

SqliteHandle::Lease SqliteHandle::prepared(const std::string& sql) {
  auto found = cache_.find(sql);
  if (found != cache_.end() && !found->second.leased) {
    ages_.splice(ages_.begin(), ages_, found->second.age);
    // Values bound by the previous user are cleared, so a parameter left unbound reads as NULL.
    sqlite3_clear_bindings(found->second.stmt);
    found->second.leased = true;
    return Lease(found->second.stmt, &found->second.leased);
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                         nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    fail();
  }
  // The same SQL is already leased further up, so the fresh statement is not shared or cached; its
  // Lease gets no flag and finalizes it.
  if (found != cache_.end()) return Lease(stmt, nullptr);
  // If every cached statement is leased, evict_oldest frees nothing and the cache grows past the
  // limit.
  if (cache_.size() >= kCachedStatements) evict_oldest();
  ages_.push_front(sql);
  auto& entry = cache_.emplace(sql, Entry{stmt, ages_.begin(), true}).first->second;
  return Lease(stmt, &entry.leased);
}

void SqliteHandle::evict_oldest() {
  for (auto age = ages_.rbegin(); age != ages_.rend(); ++age) {
    auto found = cache_.find(*age);
    if (found->second.leased) continue;
    sqlite3_finalize(found->second.stmt);
    cache_.erase(found);
    // std::next(age).base() is the forward iterator to the element that the reverse iterator age
    // refers to.
    ages_.erase(std::next(age).base());
    return;
  }
}

void SqliteHandle::clear_cache() {
  for (auto& [sql, entry] : cache_) sqlite3_finalize(entry.stmt);  // never while leased
  cache_.clear();
  ages_.clear();
}

SqliteHandle::Lease::~Lease() {
  if (!stmt_) return;
  // leased_ points at the cache entry's flag for a cached statement and is null for one prepared
  // outside the cache.
  if (leased_) {
    sqlite3_reset(stmt_);
    *leased_ = false;
  } else {
    sqlite3_finalize(stmt_);
  }
}

}  // namespace varonte::sandbox
