// The double-precision re-solve, started ahead on a thread of its own while
// the single-precision solve runs.
//
// Whether the re-solve is needed is known only when the single-precision
// solve ends, and on most studies of some size it is (that solve ends phase
// one a little short of feasible). Both solves are deterministic and share
// nothing, so the re-solve's result does not depend on when it ran: starting
// it at once only moves it off the run's critical path. It runs gene block by
// gene block (block_solve.hpp), never in a whole tableau; when its result is
// not wanted it is told to stop and is joined.
//
// It never changes what the run itself does. Its thread holds a share of
// the thread budget until its solve ends (its runs ahead take what the
// budget still grants, and the run's own thread works on them while it
// waits for the re-solve: common/work_help.hpp), and it starts only
// when a share is free, a thread can be started and the memory the program
// can still take holds both solves' blocks with room to spare. When it
// cannot get its memory or fails in any other way it ends without a result,
// and the run re-solves afterwards as if it had not been started.
#pragma once

#include <atomic>
#include <thread>

#include "quarn/driver/study.hpp"
#include "quarn/driver/study_solve.hpp"

namespace quarn {

class ResolveAhead {
 public:
  // Starts the re-solve of `study` when it may; the study must outlive this
  // object.
  explicit ResolveAhead(const Study& study);
  ~ResolveAhead();
  ResolveAhead(const ResolveAhead&) = delete;
  ResolveAhead& operator=(const ResolveAhead&) = delete;

  // Waits for the re-solve; true with its result when it ran to its end.
  bool take(SolveResult& result);

 private:
  void stop();

  SolveResult result_;
  bool solved_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};  // the thread's work has ended
  std::thread thread_;
};

}  // namespace quarn
