// The sandbox's VFS writes the frames of a commit into the write-ahead log with one call, and
// before the commit ends: a copy of the files taken right after the commit, with the handle still
// open (as after a crash of the process), holds it.
#include "sandbox/log_write_batching.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/sqlite_handle.h"

namespace varonte::sandbox {
namespace {

namespace fs = std::filesystem;

std::vector<long long> write_ends;  // where each write ended in its file
ssize_t counting_pwrite(int fd, const void* data, size_t size, off_t offset) {
  write_ends.push_back(static_cast<long long>(offset + static_cast<off_t>(size)));
  return ::pwrite(fd, data, size, offset);
}
ssize_t counting_pwrite64(int fd, const void* data, size_t size, off64_t offset) {
  write_ends.push_back(static_cast<long long>(offset + static_cast<off64_t>(size)));
  return ::pwrite64(fd, data, size, offset);
}

class LogWriteBatchingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    handle_.emplace(path(), true, 1000);
    handle_->exec(
        "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; PRAGMA synchronous=NORMAL;"
        "CREATE TABLE t(id INTEGER PRIMARY KEY, x TEXT); CREATE INDEX t_x ON t(x)");
  }
  void TearDown() override {
    handle_.reset();
    fs::remove_all(dir_);
  }
  std::string path() const { return (dir_ / "data.db").string(); }

  // The rows in a copy of the data file and its log, read without the sandbox's VFS.
  long long rows_in_a_copy() {
    const fs::path copy = dir_ / "copy";
    fs::create_directories(copy);
    for (const char* suffix : {"", "-wal"})
      fs::copy_file(path() + suffix, copy / ("data.db" + std::string(suffix)), fs::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    long long rows = -1;
    if (sqlite3_open_v2((copy / "data.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_stmt* statement = nullptr;
      sqlite3_prepare_v2(db, "SELECT count(*) FROM t WHERE x LIKE 'row%'", -1, &statement, nullptr);
      if (sqlite3_step(statement) == SQLITE_ROW) rows = sqlite3_column_int64(statement, 0);
      sqlite3_finalize(statement);
      sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
      if (sqlite3_step(statement) != SQLITE_ROW ||
          std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) != "ok")
        rows = -2;
      sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    fs::remove_all(copy);
    return rows;
  }

  // One folder per process: the tests of this fixture run side by side.
  fs::path dir_ = fs::temp_directory_path() / ("varonte-log-write-batching-test-" + std::to_string(::getpid()));
  std::optional<SqliteHandle> handle_;
};

TEST_F(LogWriteBatchingTest, ACommitOfSeveralPagesIsOneWrite) {
  handle_->exec("INSERT INTO t(x) VALUES ('first')");  // the log's header is written with it
  sqlite3_vfs* unix_vfs = sqlite3_vfs_find("unix");
  ASSERT_NE(unix_vfs, nullptr);
  sqlite3_syscall_ptr pwrite_before = unix_vfs->xGetSystemCall(unix_vfs, "pwrite");
  sqlite3_syscall_ptr pwrite64_before = unix_vfs->xGetSystemCall(unix_vfs, "pwrite64");
  unix_vfs->xSetSystemCall(unix_vfs, "pwrite", reinterpret_cast<sqlite3_syscall_ptr>(counting_pwrite));
  unix_vfs->xSetSystemCall(unix_vfs, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(counting_pwrite64));
  write_ends.clear();
  // A row in the table and in its index, and the table's root: at least two pages, four writes
  // without batching.
  handle_->exec("INSERT INTO t(x) VALUES (printf('%.3000c', 'a')); INSERT INTO t(x) VALUES (printf('%.3000c', 'b'))");
  const std::size_t commit_writes = write_ends.size();
  unix_vfs->xSetSystemCall(unix_vfs, "pwrite", pwrite_before);
  unix_vfs->xSetSystemCall(unix_vfs, "pwrite64", pwrite64_before);
  EXPECT_EQ(commit_writes, 2u);  // two statements, two commits
  // Each ends on a block boundary (frames are 24 bytes longer than a page), leaving no block of
  // the log written in part for the next commit to complete.
  for (long long end : write_ends) EXPECT_EQ(end % 4096, 0) << end;
  EXPECT_EQ(rows_in_a_copy(), 0);  // the copy is whole (its integrity checked)
}

// Each case commits rows (row1, row2, ...) in its own way; a copy taken right after holds them all.
TEST_F(LogWriteBatchingTest, ACommitIsInTheFilesWhenItEnds) {
  struct Case {
    const char* name;
    const char* sql;
    long long rows;
  };
  const Case cases[] = {
      {"one row", "INSERT INTO t(x) VALUES ('row1')", 1},
      // A cache of five pages writes frames before the commit and writes them again.
      {"frames written before the commit and again",
       "PRAGMA cache_size=5; BEGIN;"
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
       "INSERT INTO t(x) SELECT printf('row%d %.100c', i, 'y') FROM n;"
       "SAVEPOINT s; UPDATE t SET x = 'gone'; ROLLBACK TO s; RELEASE s;"
       "UPDATE t SET x = x || '!' WHERE x LIKE 'row%'; COMMIT; PRAGMA cache_size=-2000",
       301},
      {"more than a megabyte",
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
       "INSERT INTO t(x) SELECT printf('row%d %.900c', i, 'z') FROM n",
       2301},
      {"after the log started afresh", "PRAGMA wal_checkpoint(TRUNCATE); INSERT INTO t(x) VALUES ('row')", 2302},
  };
  for (const Case& c : cases) {
    handle_->exec(c.sql);
    EXPECT_EQ(rows_in_a_copy(), c.rows) << c.name;
  }
  // Another handle starts the log afresh and commits; this handle's next commit follows its frames.
  SqliteHandle other(path(), false, 1000);
  other.exec("PRAGMA wal_checkpoint(RESTART); INSERT INTO t(x) VALUES ('row by another')");
  handle_->exec("INSERT INTO t(x) VALUES ('row after another')");
  EXPECT_EQ(rows_in_a_copy(), 2304);
}

}  // namespace
}  // namespace varonte::sandbox
