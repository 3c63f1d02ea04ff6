#pragma once
// One open SQLite database of the sandbox with its cache of prepared statements. Handles are
// pooled by the driver, so the cache outlives the connections that borrow a handle.
#include <cstdint>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace varonte::sandbox {

// An SQLite failure: the SQLite message and its primary result code.
class SqliteError : public std::runtime_error {
 public:
  SqliteError(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

class SqliteHandle {
 public:
  // Opens (creating when allowed) the database file; busy_timeout_ms applies to every lock wait.
  SqliteHandle(const std::string& path, bool create, int busy_timeout_ms);
  ~SqliteHandle();
  SqliteHandle(const SqliteHandle&) = delete;
  SqliteHandle& operator=(const SqliteHandle&) = delete;

  sqlite3* db() const { return db_; }
  // Runs statements without results; throws SqliteError.
  void exec(const std::string& sql);
  // Runs one statement without results, prepared once (transaction control that every write
  // runs); returns SQLite's result code, SQLITE_OK when it succeeded, and leaves its message.
  int run_cached(const std::string& sql);
  class Lease;
  // A prepared statement from the cache, prepared on first use; reset when the lease ends.
  // A statement already leased (the same text run again from inside a function it calls)
  // gets a fresh statement of its own.
  Lease prepared(const std::string& sql);
  // Removes every cached statement (after the schema changed).
  void clear_cache();
  [[noreturn]] void fail() const;  // throws SqliteError with the handle's last error

  // The generation of the schema this handle's cache was prepared against.
  std::uint64_t schema_generation = 0;

 private:
  void evict_oldest();

  sqlite3* db_ = nullptr;
  struct Entry {
    sqlite3_stmt* stmt;
    std::list<std::string>::iterator age;
    bool leased = false;
  };
  std::unordered_map<std::string, Entry> cache_;
  std::list<std::string> ages_;  // most recently used first
};

class SqliteHandle::Lease {
 public:
  Lease(sqlite3_stmt* stmt, bool* leased) : stmt_(stmt), leased_(leased) {}
  Lease(Lease&& other) noexcept : stmt_(other.stmt_), leased_(other.leased_) { other.stmt_ = nullptr; }
  Lease& operator=(Lease&&) = delete;
  ~Lease();
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
  bool* leased_;  // null for a statement outside the cache, finalized at the end
};

}  // namespace varonte::sandbox
