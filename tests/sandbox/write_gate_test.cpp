// The sandbox's write gate: writers get it in the order they asked, and one that gives up waiting
// leaves the queue without holding anything.
#include "sandbox/write_gate.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace varonte::sandbox {
namespace {

using namespace std::chrono_literals;

TEST(WriteGate, AdmitsWritersInArrivalOrder) {
  WriteGate gate;
  ASSERT_TRUE(gate.enter(1s));
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::thread> writers;
  for (int n = 1; n <= 4; ++n) {
    writers.emplace_back([&, n] {
      ASSERT_TRUE(gate.enter(10s));
      {
        std::lock_guard lock(mutex);
        order.push_back(n);
      }
      gate.leave();
    });
    while (gate.waiting() < static_cast<std::size_t>(n)) std::this_thread::yield();
  }
  gate.leave();
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(WriteGate, AWriterThatGivesUpLeavesTheQueue) {
  WriteGate gate;
  ASSERT_TRUE(gate.enter(1s));
  EXPECT_FALSE(gate.enter(20ms));
  EXPECT_EQ(gate.waiting(), 0u);
  gate.leave();
  EXPECT_TRUE(gate.enter(0ms));
  gate.leave();
}

}  // namespace
}  // namespace varonte::sandbox
