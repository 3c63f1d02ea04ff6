// The sandbox's write gate: writers get it in the order they asked, and one that gives up waiting
// leaves the queue without holding anything.
#include "sandbox/write_gate.h"

#include "common/blocking_wait.h"

#include <gtest/gtest.h>

#include <atomic>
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

// A writer waiting for the gate gives its running turn to another request, unless the gate is held
// or next claimed by one that asked to go next (the emptying of the log): requests started then
// would only queue up behind it.
TEST(WriteGate, AWaitingWriterKeepsItsTurnOnlyBehindOneThatWentNext) {
  struct CountingObserver final : WaitObserver {
    void waiting_begins() override { ++waits; }
    void waiting_ends() override {}
    std::atomic<int> waits = 0;
  };
  struct Case {
    bool holder_goes_next;
    bool one_waits_to_go_next;
    int turns_given_up;
  };
  const Case cases[] = {{false, false, 1}, {true, false, 0}, {false, true, 0}};
  for (const Case& c : cases) {
    WriteGate gate;
    ASSERT_TRUE(c.holder_goes_next ? gate.enter_next(1s) : gate.enter(1s));
    std::vector<std::thread> threads;
    if (c.one_waits_to_go_next) {
      threads.emplace_back([&] {
        ASSERT_TRUE(gate.enter_next(10s));
        gate.leave();
      });
      while (gate.waiting() < 1) std::this_thread::yield();
    }
    CountingObserver observer;
    threads.emplace_back([&] {
      observe_waits_of_this_thread(&observer);
      EXPECT_TRUE(gate.enter(10s));
      gate.leave();
      observe_waits_of_this_thread(nullptr);
    });
    while (gate.waiting() < (c.one_waits_to_go_next ? 2u : 1u)) std::this_thread::yield();
    gate.leave();
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(observer.waits, c.turns_given_up);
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
