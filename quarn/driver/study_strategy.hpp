// What a solve strategy (whole_study_solve.hpp, per_gene_solve.hpp) gives
// the run (run.hpp): the solve to report and the exit status it leads to,
// its messages already on standard error.
#pragma once

#include "quarn/driver/study_solve.hpp"

namespace quarn {

struct StudySolve {
  // common::kStatusOptimal or kStatusNotOptimal with `reported` to print and
  // write; kStatusFault when there is nothing to report.
  int status = 0;
  SolveResult reported;
  bool single_precision = true;  // every strength comes from a single-precision solve
};

}  // namespace quarn
