#include "common/parallel_for.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/thread_budget.hpp"
#include "common/work_help.hpp"

namespace {

// Restores the budget that a test changed.
class BudgetGuard {
 public:
  explicit BudgetGuard(unsigned threads) : saved_(common::thread_budget()) {
    common::set_thread_budget(threads);
    common::reset_thread_peak();
  }
  ~BudgetGuard() { common::set_thread_budget(saved_); }

 private:
  unsigned saved_;
};

TEST(ParallelFor, EveryItemOnceForAnyThreadCount) {
  BudgetGuard budget(8);
  for (const unsigned threads : {0u, 1u, 2u, 3u, 8u, 50u}) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{1000}}) {
      std::vector<std::atomic<int>> seen(count);
      common::parallel_for(count, threads, [&seen](std::size_t item) { seen[item].fetch_add(1); });
      for (std::size_t i = 0; i < count; ++i)
        EXPECT_EQ(seen[i].load(), 1) << "item " << i << " of " << count << ", " << threads << " threads";
    }
  }
}

// The busy threads, measured by workers that wait for each other, never pass
// the budget, also when parallel loops run inside parallel loops.
TEST(ParallelFor, NestedLoopsStayWithinTheBudget) {
  BudgetGuard budget(4);
  std::atomic<int> busy{0};
  std::atomic<int> most{0};
  auto work = [&](std::size_t) {
    const int now = busy.fetch_add(1) + 1;
    int seen = most.load();
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    busy.fetch_sub(1);
  };
  common::parallel_for(6, 16, [&](std::size_t) {
    work(0);
    common::parallel_for(5, 16, work);
  });
  EXPECT_LE(most.load(), 4);
  EXPECT_LE(common::thread_peak(), 4u);
  EXPECT_GE(common::thread_peak(), 2u);  // the budget was used
}

TEST(ParallelFor, OneThreadBudgetRunsOnTheCaller) {
  BudgetGuard budget(1);
  const std::thread::id caller = std::this_thread::get_id();
  bool elsewhere = false;
  common::parallel_for(100, 8, [&](std::size_t) { elsewhere = elsewhere || std::this_thread::get_id() != caller; });
  EXPECT_FALSE(elsewhere);
  EXPECT_EQ(common::thread_peak(), 1u);
}

TEST(ParallelFor, AWorkersExceptionReachesTheCallerAndStopsTheItems) {
  BudgetGuard budget(4);
  // Every worker throws on its first item: no item after the first few is
  // handed out, however the threads are scheduled.
  std::atomic<int> started{0};
  EXPECT_THROW(common::parallel_for(100000, 4,
                                    [&](std::size_t item) {
                                      started.fetch_add(1);
                                      throw std::runtime_error("item " + std::to_string(item));
                                    }),
               std::runtime_error);
  EXPECT_LE(started.load(), 4);
  // Every share came back: a full claim succeeds again.
  common::ThreadClaim claim(3);
  EXPECT_EQ(claim.count(), 3u);
}

TEST(ThreadClaim, TakesWhatIsFreeAndGivesItBack) {
  BudgetGuard budget(3);
  {
    common::ThreadClaim first(1);
    common::ThreadClaim second(5);
    common::ThreadClaim third(1);
    EXPECT_EQ(first.count(), 1u);
    EXPECT_EQ(second.count(), 1u);
    EXPECT_EQ(third.count(), 0u);
    second.release(1);
    common::ThreadClaim fourth(2);
    EXPECT_EQ(fourth.count(), 1u);
  }
  EXPECT_EQ(common::thread_peak(), 3u);
  common::ThreadClaim after(9);
  EXPECT_EQ(after.count(), 2u);
}

}  // namespace

namespace {

// A loop that starts while another holds the whole budget takes on helpers
// as the other's helpers end, and never passes the budget.
TEST(ParallelFor, ALaterLoopTakesTheSharesAnEarlierOneGivesBack) {
  BudgetGuard budget(4);
  std::atomic<bool> first_done{false};
  std::set<std::thread::id> second_threads;
  std::mutex seen;
  std::thread other([&] {
    common::parallel_for(3, 4, [&](std::size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
    first_done = true;
  });
  // The main thread holds one share and the other loop's three helpers the
  // rest (the thread `other` stands for a worker of its own).
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  common::parallel_for(400, 4, [&](std::size_t) {
    {
      const std::lock_guard<std::mutex> lock(seen);
      second_threads.insert(std::this_thread::get_id());
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  });
  other.join();
  EXPECT_TRUE(first_done);
  EXPECT_GT(second_threads.size(), 1u);
  EXPECT_LE(common::thread_peak(), 4u);
}

}  // namespace

namespace {

// A thread that waits for a loop's work takes items of it on its own share:
// with the budget spent, the loop gets no helper, yet two threads work, and
// the waiting one comes back once the work it waits for has ended.
TEST(WorkHelp, AWaitingThreadWorksOnTheLoopsItems) {
  BudgetGuard budget(2);
  const std::thread::id waiting = std::this_thread::get_id();
  std::atomic<int> by_waiting{0};
  std::atomic<bool> finished{false};
  common::ThreadClaim share(1);  // the loop's own thread
  std::thread other([&, held = std::move(share)]() mutable {
    common::parallel_for(200, 2, [&](std::size_t) {
      if (std::this_thread::get_id() == waiting) by_waiting.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    held.release(1);
    finished = true;
    common::wake_helpers();
  });
  common::help_until([&] { return finished.load(); });
  other.join();
  EXPECT_GT(by_waiting.load(), 0);
  EXPECT_EQ(common::thread_peak(), 2u);
}

// A loop asked for one thread is worked on by its caller alone.
TEST(WorkHelp, ALoopOfOneThreadTakesNoHelp) {
  BudgetGuard budget(4);
  const std::thread::id waiting = std::this_thread::get_id();
  std::atomic<int> by_waiting{0};
  std::atomic<bool> finished{false};
  std::thread other([&] {
    common::parallel_for(50, 1, [&](std::size_t) {
      if (std::this_thread::get_id() == waiting) by_waiting.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    finished = true;
    common::wake_helpers();
  });
  common::help_until([&] { return finished.load(); });
  other.join();
  EXPECT_EQ(by_waiting.load(), 0);
}

}  // namespace
