// The checkpoints of the sandbox's write-ahead log: a copy each time the log has grown by a
// thousand pages, and the emptier that starts the log afresh on a thread of its own once it holds
// the write gate, and passes the gate on.
#include "sandbox/wal_checkpoint.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "sandbox/sqlite_handle.h"
#include "sandbox/write_gate.h"

namespace varonte::sandbox {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A data file in WAL mode whose log holds some hundred pages that SQLite never checkpoints itself.
class WalEmptierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    writer_.emplace(path(), true, 1000);
    writer_->exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; PRAGMA user_version=7; CREATE TABLE t(x BLOB)");
    for (int i = 0; i < 100; ++i) writer_->exec("INSERT INTO t VALUES (zeroblob(4000))");
  }
  void TearDown() override {
    writer_.reset();
    fs::remove_all(dir_);
  }
  std::string path() const { return (dir_ / "data.db").string(); }
  // The pages in the log after one more row.
  int frames_after_a_write() {
    int frames = 0;
    sqlite3_wal_hook(
        writer_->db(),
        [](void* frames, sqlite3*, const char*, int pages) {
          *static_cast<int*>(frames) = pages;
          return SQLITE_OK;
        },
        &frames);
    writer_->exec("INSERT INTO t VALUES (1)");
    return frames;
  }
  // The pages in the log now, without writing.
  int frames_now() {
    int frames = 0;
    int copied = 0;
    sqlite3_wal_checkpoint_v2(writer_->db(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
    return frames;
  }
  int number(const char* query) {
    int number = -1;
    sqlite3_exec(
        writer_->db(), query,
        [](void* number, int, char** values, char**) {
          *static_cast<int*>(number) = std::atoi(values[0]);
          return SQLITE_OK;
        },
        &number, nullptr);
    return number;
  }
  // Waits up to 10 s for the condition.
  template <typename Condition>
  static bool eventually(Condition condition) {
    for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(5ms))
      if (condition()) return true;
    return false;
  }

  // One folder per process: the tests of this fixture run side by side.
  fs::path dir_ = fs::temp_directory_path() / ("varonte-wal-checkpoint-test-" + std::to_string(::getpid()));
  std::optional<SqliteHandle> writer_;
  WriteGate gate_;
};

TEST_F(WalEmptierTest, EmptiesTheLogOnceTheWriterHoldingTheGateHasPassedItOn) {
  ASSERT_GT(frames_after_a_write(), 100);
  WalEmptier emptier(gate_, 10s);
  ASSERT_TRUE(gate_.enter(1s));
  emptier.empty_soon(path());
  EXPECT_TRUE(eventually([&] { return gate_.waiting() == 1; }));  // the emptier waits its turn
  gate_.leave();
  EXPECT_TRUE(eventually([&] { return gate_.waiting() == 0; }));
  ASSERT_TRUE(gate_.enter(1s));  // the emptier has passed the gate on
  gate_.leave();
  // The emptier itself started the log afresh (with one page: the data file's header, whose
  // user version it left as it was), so that no writer has to sync the new log's header.
  EXPECT_LE(frames_now(), 1);
  EXPECT_EQ(number("PRAGMA user_version"), 7);
  EXPECT_LT(frames_after_a_write(), 10);
  EXPECT_EQ(number("SELECT count(*) FROM t"), 102);
}

// Commits that found the log long while it was being emptied ask again; with nothing written
// since, the log needs no second emptying (the next writer starts it afresh), and the writers do
// not wait for one.
TEST_F(WalEmptierTest, AnEmptiedLogIsNotEmptiedAgainBeforeTheNextWrite) {
  const int frames = frames_after_a_write();
  WalEmptier emptier(gate_, 10s);
  for (int request = 1; request <= 2; ++request) {
    ASSERT_TRUE(gate_.enter(1s));
    emptier.empty_soon(path(), frames);
    if (request == 1) {
      EXPECT_TRUE(eventually([&] { return gate_.waiting() == 1; }));
    } else {
      std::this_thread::sleep_for(200ms);
      EXPECT_EQ(gate_.waiting(), 0u);  // nothing to empty: the emptier does not wait for the gate
    }
    gate_.leave();
    EXPECT_TRUE(eventually([&] { return gate_.waiting() == 0; }));
  }
  EXPECT_LT(frames_after_a_write(), 10);
}

// A log that readers keep long is copied once per thousand pages it grows, not after every commit.
TEST(WalCheckpointsTest, CopyIsDueEachThousandPagesTheLogGrowsAndAfreshWhenItRestarts) {
  WriteGate gate;
  WalCheckpoints checkpoints(gate, 1s);
  const std::pair<int, bool> commits[] = {{5, false},    {999, false},  {1000, true}, {1001, false},
                                          {1999, false}, {2100, true},  {2500, false}, {40, false},
                                          {900, false},  {1040, true},  {1100, false}};
  for (const auto& [pages, due] : commits) EXPECT_EQ(checkpoints.copy_due(pages), due) << pages << " pages";
}

}  // namespace
}  // namespace varonte::sandbox
