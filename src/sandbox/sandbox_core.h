#pragma once
// What the connections of one sandbox driver share: the data file and its pool of open SQLite
// handles (each with its prepared statements), the catalog, the translations of statement
// texts, the verified logins, the statement journal, the gate its writers pass one at a time and
// the thread that empties its write-ahead log. Thread-safe.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "sandbox/catalog.h"
#include "sandbox/journal.h"
#include "sandbox/packages.h"
#include "sandbox/passwords.h"
#include "sandbox/sql_functions.h"
#include "sandbox/sqlite_handle.h"
#include "sandbox/translator.h"
#include "sandbox/wal_checkpoint.h"
#include "sandbox/write_gate.h"

namespace varonte::sandbox {

struct SandboxSettings {
  std::string name = "SANDBOX";  // the alias, as SYS_CONTEXT('USERENV','DB_NAME') tells it
  std::string data_file;          // path, or ":memory:" for a temporary data file
  std::vector<std::string> definition_files; // definition files run when the data file is created
  std::string role_password = "BKZ307264590M3RWP8835QE906742";
  int busy_timeout_ms = 10000;  // the longest wait for the write lock
  std::size_t journal_size = 0;  // statements the journal keeps for tests; 0: it keeps none
  // How long a verified login is taken without hashing its password again ([Security]
  // LoginCacheSeconds, given by the host); passwords.h.
  std::chrono::milliseconds login_cache{60'000};
};

// An SQLite handle with the slot its SQL functions reach the current session through.
struct SandboxHandle {
  SandboxHandle(const std::string& path, bool create, int busy_timeout_ms);
  SqliteHandle sqlite;
  SessionSlot slot;
};

class SandboxCore {
 public:
  SandboxCore(SandboxSettings settings, const Packages& packages);
  ~SandboxCore();

  const SandboxSettings& settings() const { return settings_; }
  const Packages& packages() const { return packages_; }
  Journal& journal() { return journal_; }
  VerifiedLogins& logins() { return logins_; }
  WriteGate& write_gate() { return write_gate_; }
  WalCheckpoints& wal_checkpoints() { return wal_checkpoints_; }
  const std::string& path() const { return path_; }

  std::unique_ptr<SandboxHandle> acquire();
  void release(std::unique_ptr<SandboxHandle> handle);

  std::shared_ptr<const Catalog> catalog();
  // Reads the catalog again through this handle (after DDL, or when another process changed
  // the schema) and forgets every translation.
  void reload_catalog(SqliteHandle& handle);
  // Reloads when the data file's schema is newer than the catalog. The schema is read at most
  // every kSchemaCheckInterval: a connection opened sooner uses the catalog as it is (this
  // process's own DDL reloads it at once; another process's is seen that much later).
  void refresh_catalog(SqliteHandle& handle);
  static constexpr std::chrono::milliseconds kSchemaCheckInterval{50};

  // The translation of a statement text, made once per text and catalog.
  std::shared_ptr<const Translation> translation(const std::string& sql);

  bool temporary() const { return !temporary_dir_.empty(); }
  // The file new handles open; the driver points it at a file being built, then at the result.
  void set_path(std::string path) { path_ = std::move(path); }
  void close_pool();

 private:
  SandboxSettings settings_;
  const Packages& packages_;
  std::string path_;
  std::string temporary_dir_;  // of a ":memory:" sandbox, removed with the core
  Journal journal_;
  VerifiedLogins logins_{settings_.login_cache};
  WriteGate write_gate_;
  WalCheckpoints wal_checkpoints_{write_gate_, std::chrono::milliseconds(settings_.busy_timeout_ms)};

  std::mutex pool_mutex_;
  std::vector<std::unique_ptr<SandboxHandle>> pool_;

  std::atomic<std::chrono::steady_clock::rep> schema_checked_at_{0};  // steady clock ticks
  std::shared_mutex catalog_mutex_;
  std::shared_ptr<const Catalog> catalog_;
  std::unordered_map<std::string, std::shared_ptr<const Translation>> translations_;
};

}  // namespace varonte::sandbox
