/*
 * Keeps the process's thread shares in atomics, without a lock: a claim adds what it can get to
 * the held count, releasing it subtracts the same, and the peak follows the held count upwards.
 */
#include "common/thread_budget.hpp"

#include <pthread.h>

#include <algorithm>
#include <atomic>

#include "common/available_cores.hpp"

namespace common {

namespace {

struct Budget {
  std::atomic<unsigned> size;
  std::atomic<unsigned> held{1};  // the thread that started the process
  std::atomic<unsigned> peak{1};
  Budget() : size(available_cores()) {}
};

Budget& budget() {
  static Budget the_budget;
  return the_budget;
}

void note_peak(Budget& b, unsigned held) {
  unsigned peak = b.peak.load(std::memory_order_relaxed);
  while (held > peak && !b.peak.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
  }
}

}  // namespace

void set_thread_budget(unsigned threads) { budget().size.store(std::max(1u, threads)); }

unsigned thread_budget() { return budget().size.load(); }

unsigned thread_peak() { return budget().peak.load(); }

void reset_thread_peak() {
  Budget& b = budget();
  b.peak.store(b.held.load());
}

ThreadClaim::ThreadClaim(unsigned wanted) {
  Budget& b = budget();
  unsigned held = b.held.load();
  // A failed exchange reloads held, so the next round works out the free shares anew. With a size
  // of 8 and 6 held, a claim of 4 takes 2.
  for (;;) {
    const unsigned size = b.size.load();
    // The budget can be set below what is already held; the test keeps the unsigned difference
    // from wrapping round.
    const unsigned free = size > held ? size - held : 0;
    const unsigned take = std::min(wanted, free);
    if (take == 0) return;
    if (b.held.compare_exchange_weak(held, held + take)) {
      count_ = take;
      note_peak(b, held + take);
      return;
    }
  }
}

ThreadClaim::~ThreadClaim() { release(count_); }

void ThreadClaim::release_at_end() {
  pthread_setname_np(pthread_self(), kEndingThreadName);
  release(count_);
}

void ThreadClaim::release(unsigned shares) {
  // The cap at count_ keeps the destructor from giving shares back twice after an earlier release.
  shares = std::min(shares, count_);
  if (shares == 0) return;
  count_ -= shares;
  budget().held.fetch_sub(shares);
}

}  // namespace common
