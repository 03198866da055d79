// The process's budget of busy threads.
//
// `--threads N` promises that the process never has more than N threads at
// work at once, in all its parts together: the gene solves, the solver's runs
// ahead and the re-solve started ahead all draw on one budget. The thread
// that starts the process holds one share from the start; every other thread
// that does work holds a share of its own, claimed before it is started and
// given back when it has ended. A claim never waits: it takes what is free,
// possibly nothing, and the work then runs on fewer threads. Every parallel
// part of the programs gives the same result on any number of threads, so
// what a claim gets changes only the time a run takes.
#pragma once

#include <cstddef>

namespace common {

// Sets the budget to `threads` (>= 1) shares, one of them the calling
// thread's. Call it before any other thread is started. Until it is called
// the budget is the cores this process may run on (available_cores.hpp).
void set_thread_budget(unsigned threads);

// The budget's size.
unsigned thread_budget();

// The most shares held at once since the process started (or since
// reset_thread_peak): how many threads were at work at most.
unsigned thread_peak();
void reset_thread_peak();

// The name a thread takes when it has given its share back and only ends, so
// that a look at the process's threads tells it from the threads at work.
inline constexpr char kEndingThreadName[] = "ending";

// A claim of up to `wanted` shares of the budget, held until it is destroyed
// or released.
class ThreadClaim {
 public:
  explicit ThreadClaim(unsigned wanted);
  ~ThreadClaim();
  ThreadClaim(const ThreadClaim&) = delete;
  ThreadClaim& operator=(const ThreadClaim&) = delete;
  // A claim moves to the thread whose share it is.
  ThreadClaim(ThreadClaim&& other) noexcept : count_(other.count_) { other.count_ = 0; }
  ThreadClaim& operator=(ThreadClaim&&) = delete;

  // The shares this claim holds (0 when the budget was spent).
  unsigned count() const { return count_; }

  // Gives back `shares` of them (at most count()), for threads that could
  // not be started or have ended.
  void release(unsigned shares);
  // Gives back every share as the calling thread's last act, the thread
  // named kEndingThreadName first: from then on it only ends.
  void release_at_end();

 private:
  unsigned count_ = 0;
};

}  // namespace common
