// The one way the programs spread work over threads: a range of work items
// taken in turn by the calling thread and by helper threads claimed from the
// process's thread budget (thread_budget.hpp).
//
// Items 0 .. count - 1 are handed out from a shared counter in increasing
// order, each exactly once. A worker keeps whatever state it likes from item
// to item (a tableau, a scratch file), so parallel_workers takes a function
// that runs one worker's whole share: it is called once per thread with a
// WorkItems source and loops until next() says there is nothing left.
// parallel_for is the plain form for a body of one item.
//
// At most `threads` threads work, the calling thread among them, and never
// more than the budget grants; a helper that cannot be started leaves its
// items to the others. The first exception thrown by any worker stops the
// handing out of items and is thrown again on the calling thread once every
// helper has ended, so that no exception ends the process from a helper.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "common/thread_budget.hpp"

namespace common {

class WorkItems {
 public:
  explicit WorkItems(std::size_t count) : count_(count) {}

  // The next item, or nothing when every item has been handed out or a
  // worker has failed.
  std::optional<std::size_t> next() {
    if (stopped_.load(std::memory_order_relaxed)) return std::nullopt;
    const std::size_t item = next_.fetch_add(1, std::memory_order_relaxed);
    if (item >= count_) return std::nullopt;
    return item;
  }

  // Hands out nothing more.
  void stop() { stopped_.store(true, std::memory_order_relaxed); }

 private:
  const std::size_t count_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stopped_{false};
};

// Runs worker(items) on up to `threads` threads (at least the calling one),
// never more than count of them.
template <typename Worker>
void parallel_workers(std::size_t count, unsigned threads, Worker&& worker) {
  WorkItems items(count);
  std::exception_ptr failure;
  std::mutex failure_mutex;
  auto run_worker = [&]() {
    try {
      worker(items);
    } catch (...) {
      items.stop();
      const std::lock_guard<std::mutex> lock(failure_mutex);
      if (!failure) failure = std::current_exception();
    }
  };

  const std::size_t wanted_helpers = std::min<std::size_t>(threads > 0 ? threads - 1 : 0, count > 0 ? count - 1 : 0);
  ThreadClaim claim(static_cast<unsigned>(wanted_helpers));
  std::vector<std::thread> helpers;
  try {
    helpers.reserve(claim.count());
    for (unsigned t = 0; t < claim.count(); ++t) helpers.emplace_back(run_worker);
  } catch (const std::exception&) {
    // std::system_error or std::bad_alloc: the threads running take every item.
  }
  claim.release(claim.count() - static_cast<unsigned>(helpers.size()));
  run_worker();
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

// Runs body(item) for every item in [0, count) on up to `threads` threads.
template <typename Body>
void parallel_for(std::size_t count, unsigned threads, Body&& body) {
  parallel_workers(count, threads, [&body](WorkItems& items) {
    while (const std::optional<std::size_t> item = items.next()) body(*item);
  });
}

}  // namespace common
