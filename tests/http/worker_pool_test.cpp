/*
 * Checks how many jobs WorkerPool runs at once, and the two ways a running job lets the next
 * queued one start. One is holding a BlockingWait while it waits on something outside; the other
 * is running longer than the pool's long-run time. Gate counts the jobs that have reached it and
 * holds them until it is opened.
 */
#include "http/worker_pool.h"

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "common/blocking_wait.h"
#include "gate.h"

namespace varonte::http {
namespace {

using namespace std::chrono_literals;
// A long-run time of an hour, so no job in these tests counts as long-running.
constexpr auto kNever = std::chrono::hours(1);

using testing::Gate;

TEST(WorkerPoolTest, RunsNoMoreThanTheLimitAtOnceAndTheRestAfterwards) {
  WorkerPool pool(6, 2, kNever);
  Gate gate;
  for (int i = 0; i < 6; ++i) pool.post([&] { gate.pass(); });
  ASSERT_TRUE(gate.wait_for_arrivals(2));
  std::this_thread::sleep_for(50ms);  // time for a third job to start wrongly
  EXPECT_EQ(gate.arrivals(), 2);
  gate.open();
  pool.join();
  EXPECT_EQ(gate.arrivals(), 6);
}

TEST(WorkerPoolTest, AJobWaitingOnSomethingOutsideLetsTheNextOneRun) {
  // With one job allowed at a time, the second can run only because the first holds a
  // BlockingWait.
  WorkerPool pool(2, 1, kNever);
  std::promise<void> outside;
  std::promise<void> second_ran;
  pool.post([&] {
    const BlockingWait waiting;
    outside.get_future().wait();
  });
  pool.post([&] { second_ran.set_value(); });
  EXPECT_EQ(second_ran.get_future().wait_for(10s), std::future_status::ready);
  // Releases the first job so that the pool can finish.
  outside.set_value();
}

TEST(WorkerPoolTest, AJobRunningLongerThanTheLongRunLetsTheNextOneRunBesideIt) {
  // The first job waits at the gate without a BlockingWait; after 20 ms it counts as long-running
  // and the second runs beside it.
  WorkerPool pool(2, 1, 20ms);
  Gate gate;
  std::promise<void> second_ran;
  pool.post([&] { gate.pass(); });  // an unmarked wait
  pool.post([&] { second_ran.set_value(); });
  EXPECT_EQ(second_ran.get_future().wait_for(10s), std::future_status::ready);
  gate.open();
  // The long runner's turn is not given back twice: later jobs still run.
  std::promise<void> later_ran;
  pool.post([&] { later_ran.set_value(); });
  EXPECT_EQ(later_ran.get_future().wait_for(10s), std::future_status::ready);
}

TEST(WorkerPoolTest, TheLimitHoldsAfterFailingAndWaitingJobs) {
  WorkerPool pool(4, 2, kNever);
  // Neither the exception nor the BlockingWait may leave a turn out of step, so exactly two of the
  // three gated jobs run at once.
  pool.post([] { throw std::runtime_error("a failing job"); });
  pool.post([] {
    const BlockingWait waiting;
    std::this_thread::sleep_for(5ms);
  });
  Gate gate;
  for (int i = 0; i < 3; ++i) pool.post([&] { gate.pass(); });
  ASSERT_TRUE(gate.wait_for_arrivals(2));
  std::this_thread::sleep_for(50ms);  // time for a third job to start wrongly
  EXPECT_EQ(gate.arrivals(), 2);
  gate.open();
  pool.join();
  EXPECT_EQ(gate.arrivals(), 3);
}

}  // namespace
}  // namespace varonte::http
