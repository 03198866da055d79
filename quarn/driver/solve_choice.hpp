// The one rule that decides between the single-precision solve and the
// double-precision re-solve, for the whole study and for every gene alike.
//
// The single-precision solve is reported when it is optimal (outcome 0 and
// every equality met) or the program is unbounded. Otherwise, when the
// program is bounded, the program is solved again in double precision, and
// that solve is reported when it is optimal; when it is not, the
// single-precision solve is reported as not optimal.
//
// A solve that could not get its memory counts as not optimal: a
// single-precision solve that could not is followed by the re-solve, which
// decides. When no solve gives an optimal network and a solve that was
// needed could not get its memory, there is nothing to report.
#pragma once

#include <optional>
#include <utility>

#include "quarn/driver/study.hpp"
#include "quarn/driver/study_solve.hpp"

namespace quarn {

enum class Choice {
  single,     // the single-precision solve is reported
  resolved,   // the double-precision re-solve is reported
  neither,    // neither solve is optimal; the single-precision one is reported
  no_memory,  // a solve needed could not get its memory, and none is optimal: nothing to report
};

struct Chosen {
  Choice choice = Choice::no_memory;
  SolveResult reported;
};

// solve_single() and solve_double() give a solve's result, or nothing when
// it could not get its memory; solve_double is called only when needed.
template <typename SolveSingle, typename SolveDouble>
Chosen choose_solve(const Study& study, SolveSingle&& solve_single, SolveDouble&& solve_double) {
  std::optional<SolveResult> single = solve_single();
  const bool bounded = program_is_bounded(study);
  if (single && (single->optimal || !bounded)) return {Choice::single, std::move(*single)};
  if (!bounded) return {Choice::no_memory, {}};
  std::optional<SolveResult> redone = solve_double();
  if (redone && redone->optimal) return {Choice::resolved, std::move(*redone)};
  if (single && redone) return {Choice::neither, std::move(*single)};
  return {Choice::no_memory, {}};
}

}  // namespace quarn
