// Help for parallel loops from a thread that would otherwise only wait.
//
// A thread with nothing left to do but wait for other threads' work to end
// (quarn's run, its single-precision solve done, waiting for the re-solve
// started ahead of it) holds a share of the thread budget that nobody uses
// meanwhile. Giving the share back would let a loop start one more thread
// while the waiting one still exists; instead the waiting thread works.
// Every parallel loop (parallel_for.hpp) offers its items while it runs, and
// a thread in help_until() runs one worker's share of an offered loop's
// items, as one of the loop's helpers would, on its own share. So the work
// waited for gets the waiting thread's core, and the process never has more
// threads than its budget.
#pragma once

#include <functional>

namespace common {

// A parallel loop's offer of its items, from its creation until withdraw()
// (or its destruction).
class OfferedWork {
 public:
  // join() tells whether items are left and the loop takes on one more
  // thread, counting it when it does; run_worker, called on that thread
  // next, runs one worker's share of the items.
  OfferedWork(std::function<bool()> join, std::function<void()> run_worker);
  ~OfferedWork() { withdraw(); }
  OfferedWork(const OfferedWork&) = delete;
  OfferedWork& operator=(const OfferedWork&) = delete;

  // No thread takes the work up from now on; returns once the threads that
  // did have finished their share.
  void withdraw();

 private:
  friend void help_until(const std::function<bool()>& done);

  std::function<bool()> join_;
  std::function<void()> run_worker_;
  bool offered_ = false;
  unsigned helping_ = 0;  // threads in help_until() running this loop's worker
};

// Runs offered work on the calling thread until done() is true. done() is
// read on entry, after each share of work and whenever wake_helpers() is
// called, which the thread that ends the awaited work must do.
void help_until(const std::function<bool()>& done);

// Called after what a done() of help_until reads has changed.
void wake_helpers();

}  // namespace common
