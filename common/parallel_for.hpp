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
// items to the others. Each helper holds its own share and gives it back as
// soon as it finds no item left, and while items remain the calling thread
// takes on more helpers whenever shares have come free (another loop's
// helpers ended), so that loops running side by side share the budget
// between them as their work ends; a thread that only waits for other work
// to end may take items as well (work_help.hpp). The first exception thrown
// by any worker stops the handing out of items and is thrown again on the
// calling thread once every helper has ended, so that no exception ends the
// process from a helper.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/thread_budget.hpp"
#include "common/work_help.hpp"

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
    if (std::this_thread::get_id() == caller_ && between_items_) between_items_();
    return item;
  }

  // Items not yet handed out.
  std::size_t left() const {
    const std::size_t taken = next_.load(std::memory_order_relaxed);
    return taken < count_ ? count_ - taken : 0;
  }

  // Hands out nothing more.
  void stop() { stopped_.store(true, std::memory_order_relaxed); }

  // Called on the calling thread of parallel_workers each time it takes an
  // item.
  void on_caller_item(std::function<void()> call) {
    caller_ = std::this_thread::get_id();
    between_items_ = std::move(call);
  }

 private:
  const std::size_t count_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stopped_{false};
  std::thread::id caller_;
  std::function<void()> between_items_;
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

  const std::size_t most_helpers = std::min<std::size_t>(threads > 0 ? threads - 1 : 0, count > 0 ? count - 1 : 0);
  std::vector<std::thread> helpers;
  // Threads that only wait and work on the items meanwhile (work_help.hpp),
  // counted with the helpers against `threads`.
  std::atomic<std::size_t> guests{0};
  std::atomic<std::size_t> started{0};  // helpers.size(), for the guests to read
  bool can_start = true;
  // Starts helpers while shares are free and each would find an item.
  auto add_helpers = [&]() {
    while (can_start && started.load() + guests.load() < most_helpers && items.left() > 0) {
      ThreadClaim share(1);
      if (share.count() == 0) return;
      try {
        if (helpers.capacity() == helpers.size()) helpers.reserve(most_helpers);
        helpers.emplace_back(
            [&run_worker](ThreadClaim held) {
              run_worker();
              held.release_at_end();
            },
            std::move(share));
        started.fetch_add(1);
      } catch (const std::exception&) {
        // std::system_error or std::bad_alloc: the threads running take every item.
        can_start = false;
      }
    }
  };
  std::optional<OfferedWork> offer;
  if (most_helpers > 0) {
    try {
      offer.emplace(
          [&] {
            if (items.left() == 0 || started.load() + guests.load() >= most_helpers) return false;
            guests.fetch_add(1);
            return true;
          },
          [&] {
            run_worker();
            guests.fetch_sub(1);
          });
    } catch (const std::bad_alloc&) {
      // Not offered: the caller and its helpers take every item.
    }
  }
  items.on_caller_item(add_helpers);  // before any helper reads the items
  add_helpers();
  run_worker();
  if (offer) offer->withdraw();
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
