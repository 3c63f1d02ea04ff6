/*
 * Holds what all connections of one sandbox share: it picks the data file path, hands out pooled
 * SQLite handles, and keeps the catalog and a cache of statement translations. For ":memory:" or
 * an empty setting, the path is a fresh temporary folder that is removed again with the core.
 * acquire reuses a pooled handle or opens a new one, and release gives it back unless it sits in a
 * transaction or the pool is full. refresh_catalog compares the file's schema_version with the
 * catalog at a limited rate and reloads only when they differ. Each reload drops every cached
 * translation, and translation() only keeps results made against the catalog that is still
 * current.
 */
#include "sandbox/sandbox_core.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>

#include "db/driver.h"
#include "sandbox/wal_checkpoint.h"

namespace varonte::sandbox {
namespace {
// Handles released beyond this count are destroyed instead of kept.
constexpr std::size_t kPooledHandles = 32;
// When the cache reaches this many texts it is emptied as a whole rather than trimmed.
constexpr std::size_t kCachedTranslations = 2000;
}  // namespace

SandboxHandle::SandboxHandle(const std::string& path, bool create, int busy_timeout_ms)
    : sqlite(path, create, busy_timeout_ms) {
  // Each handle binds the SQL functions to its own slot, so a function finds the session of
  // whoever holds that handle.
  register_sql_functions(sqlite.db(), &slot);
  // Oracle compares LIKE patterns with case; foreign keys are enforced.
  sqlite.exec("PRAGMA foreign_keys = ON; PRAGMA case_sensitive_like = ON; PRAGMA synchronous = NORMAL");
  checkpoint_after_commits(sqlite.db());
}

SandboxCore::SandboxCore(SandboxSettings settings, const Packages& packages)
    : settings_(std::move(settings)), packages_(packages), journal_(settings_.journal_size) {
  if (settings_.data_file == ":memory:" || settings_.data_file.empty()) {
    // mkdtemp replaces the trailing XXXXXX in place, so afterwards pattern names the folder it
    // created.
    std::string pattern = (std::filesystem::temp_directory_path() / "varonte-sandbox-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw db::DatabaseError("cannot create a temporary sandbox folder");
    temporary_dir_ = pattern;
    path_ = (std::filesystem::path(pattern) / "sandbox.db").string();
  } else {
    path_ = settings_.data_file;
  }
}

SandboxCore::~SandboxCore() {
  // The checkpoint thread is stopped and every pooled handle closed before the folder is removed,
  // so no open handle still uses a deleted file.
  wal_checkpoints_.stop();
  close_pool();
  if (!temporary_dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(temporary_dir_, ignored);
  }
}

std::unique_ptr<SandboxHandle> SandboxCore::acquire() {
  {
    std::lock_guard lock(pool_mutex_);
    if (!pool_.empty()) {
      auto handle = std::move(pool_.back());
      pool_.pop_back();
      return handle;
    }
  }
  try {
    // Handles from here never create the file; an open failure is reported with Oracle's code
    // 12154.
    return std::make_unique<SandboxHandle>(path_, false, settings_.busy_timeout_ms);
  } catch (const SqliteError& e) {
    throw db::DatabaseError(std::string("ORA-12154: TNS:could not resolve the connect identifier specified (") +
                                e.what() + ")",
                            12154);
  }
}

void SandboxCore::release(std::unique_ptr<SandboxHandle> handle) {
  // Cleared so that SQL functions run later on a pooled handle fail with ORA-03114 rather than
  // reach a session that has ended.
  handle->slot.session = nullptr;
  // Such a handle is destroyed when it goes out of scope here.
  if (sqlite3_get_autocommit(handle->sqlite.db()) == 0) return;  // never pool a handle mid-transaction
  std::lock_guard lock(pool_mutex_);
  if (pool_.size() < kPooledHandles) pool_.push_back(std::move(handle));
}

void SandboxCore::close_pool() {
  std::lock_guard lock(pool_mutex_);
  pool_.clear();
}

std::shared_ptr<const Catalog> SandboxCore::catalog() {
  std::shared_lock lock(catalog_mutex_);
  return catalog_;
}

void SandboxCore::reload_catalog(SqliteHandle& handle) {
  // Loaded before the lock is taken, so readers keep the old catalog while the schema is read.
  auto fresh = std::make_shared<const Catalog>(Catalog::load(handle));
  std::unique_lock lock(catalog_mutex_);
  catalog_ = std::move(fresh);
  translations_.clear();
}

void SandboxCore::refresh_catalog(SqliteHandle& handle) {
  using Clock = std::chrono::steady_clock;
  const Clock::rep now = Clock::now().time_since_epoch().count();
  Clock::rep checked_at = schema_checked_at_.load(std::memory_order_relaxed);
  // Example: with the 50 ms interval, a call 20 ms after the last check returns at once, and only
  // the thread whose compare-exchange wins reads the schema. With no catalog yet, every call reads
  // it.
  const Clock::rep interval = std::chrono::duration_cast<Clock::duration>(kSchemaCheckInterval).count();
  if (catalog()) {
    if (now - checked_at < interval) return;
    // One of the connections opened at the same time reads the schema.
    if (!schema_checked_at_.compare_exchange_strong(checked_at, now, std::memory_order_relaxed)) return;
  }
  int version = 0;
  {
    auto lease = handle.prepared("PRAGMA schema_version");
    if (sqlite3_step(lease.get()) == SQLITE_ROW) version = sqlite3_column_int(lease.get(), 0);
  }
  {
    std::shared_lock lock(catalog_mutex_);
    if (catalog_ && catalog_->schema_version == version) return;
  }
  reload_catalog(handle);
}

std::shared_ptr<const Translation> SandboxCore::translation(const std::string& sql) {
  std::shared_ptr<const Catalog> current;
  {
    std::shared_lock lock(catalog_mutex_);
    if (auto found = translations_.find(sql); found != translations_.end()) return found->second;
    current = catalog_;
  }
  // Translated without the lock held, so two threads may translate the same text, and the last
  // emplace keeps one of the results.
  auto made = std::make_shared<const Translation>(Translator(*current, packages_).translate(sql));
  std::unique_lock lock(catalog_mutex_);
  if (catalog_ != current) return made;  // the schema changed meanwhile: do not keep it
  if (translations_.size() >= kCachedTranslations) translations_.clear();
  translations_.emplace(sql, made);
  return made;
}

}  // namespace varonte::sandbox
