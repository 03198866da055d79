// The study's whole program solved with one block per gene (see
// quarn/simplex/block_simplex.hpp): the result of simplx on the whole
// tableau, to the bit, without the whole tableau.
//
// Gene i's block is the tableau of its cut-down study (gene_study.hpp),
// whose rows and variables are gene i's in the whole program's order; the
// blocks together take about 1/G of the whole tableau's memory, and an
// exchange touches one gene's block only.
#pragma once

#include "quarn/driver/study.hpp"
#include "quarn/driver/study_solve.hpp"
#include "quarn/simplex/block_simplex.hpp"
#include "quarn/simplex/simplex.hpp"

namespace quarn {

// Solves as solve_study does. When options.print_var_count is set, the
// variable count line is printed just before the solve starts, and
// count_printed tells whether it was. False when the blocks cannot be had or
// the block method gave up (block_simplex.hpp); nothing is reported then and
// the caller solves the whole tableau. `run` as block_simplx takes it.
template <typename Real>
bool solve_study_in_blocks(const Study& study, const SimplexOptions<Real>& options, SolveResult& result,
                           bool& count_printed, const BlockRunOptions& run = {});

}  // namespace quarn
