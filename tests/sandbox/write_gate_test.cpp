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

// Writers 1 to 4 ask in turn while the gate is held; those marked ask to go next.
TEST(WriteGate, AdmitsWritersInArrivalOrderUnlessOneAsksToGoNext) {
  struct Case {
    std::vector<bool> goes_next;
    std::vector<int> order;
  };
  const Case cases[] = {
      {{false, false, false, false}, {1, 2, 3, 4}},
      {{false, false, true, false}, {3, 1, 2, 4}},
      {{false, true, false, true}, {4, 2, 1, 3}},
  };
  for (const Case& c : cases) {
    WriteGate gate;
    ASSERT_TRUE(gate.enter(1s));
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread> writers;
    for (int n = 1; n <= 4; ++n) {
      writers.emplace_back([&, n] {
        ASSERT_TRUE(c.goes_next[n - 1] ? gate.enter_next(10s) : gate.enter(10s));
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
    EXPECT_EQ(order, c.order);
  }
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
