// The default strategy of quarn's run: the whole study's program solved as
// one, with one block per gene (block_solve.hpp), which gives the result of
// the whole tableau to the bit without the whole tableau. The whole tableau
// is created only as the fall-back when the block method gives up, and only
// if it fits in the memory the program can still take; when it does not,
// that solve counts as not optimal and the re-solve decides (solve_choice.hpp).
//
// The single-precision solve is reported when it is optimal. When it is
// not optimal and the program is bounded, the double-precision re-solve is
// reported in its place when that is optimal, and standard error says so in
// one line; when neither is optimal, standard error says that the network
// is not a solution. A negative penalty weight makes the program unbounded:
// the single-precision report stands and standard error says that the
// network is not a solution. The re-solve is started ahead beside the
// single-precision solve when the thread budget and the memory allow
// (resolve_ahead.hpp); its result is the same either way.
#pragma once

#include "quarn/driver/study.hpp"
#include "quarn/driver/study_strategy.hpp"

namespace quarn {

// Whether the study's single-precision gene blocks fit in the memory the
// program can still take; the reason on standard error when they do not.
bool blocks_fit(const Study& study);

StudySolve solve_whole_study(const Study& study);

}  // namespace quarn
