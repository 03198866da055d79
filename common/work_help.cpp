#include "common/work_help.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace common {

namespace {

// The loops offering work. One mutex guards the list and every offer's
// count of helping threads; the condition is notified whenever either
// changes, a loop is offered, or the awaited work may have ended.
struct Board {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<OfferedWork*> offers;
};

Board& board() {
  static Board the_board;
  return the_board;
}

}  // namespace

OfferedWork::OfferedWork(std::function<bool()> join, std::function<void()> run_worker)
    : join_(std::move(join)), run_worker_(std::move(run_worker)) {
  Board& b = board();
  {
    const std::lock_guard<std::mutex> lock(b.mutex);
    b.offers.push_back(this);
    offered_ = true;
  }
  b.changed.notify_all();
}

void OfferedWork::withdraw() {
  Board& b = board();
  std::unique_lock<std::mutex> lock(b.mutex);
  if (!offered_) return;
  b.offers.erase(std::find(b.offers.begin(), b.offers.end(), this));
  offered_ = false;
  b.changed.wait(lock, [this] { return helping_ == 0; });
}

void help_until(const std::function<bool()>& done) {
  Board& b = board();
  std::unique_lock<std::mutex> lock(b.mutex);
  while (!done()) {
    OfferedWork* work = nullptr;
    for (OfferedWork* offer : b.offers) {
      if (offer->join_()) {
        work = offer;
        break;
      }
    }
    if (work == nullptr) {
      b.changed.wait(lock);
      continue;
    }
    ++work->helping_;
    lock.unlock();
    work->run_worker_();  // records its own failure for the loop's caller
    lock.lock();
    --work->helping_;
    b.changed.notify_all();
  }
}

void wake_helpers() {
  Board& b = board();
  { const std::lock_guard<std::mutex> lock(b.mutex); }
  b.changed.notify_all();
}

}  // namespace common
