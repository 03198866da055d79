// The study's whole program solved with one block per gene (see
// lp/block_simplex.hpp): the result of simplx on the whole
// tableau, to the bit, without the whole tableau.
//
// Gene i's block is the tableau of its cut-down study (gene_study.hpp),
// whose rows and variables are gene i's in the whole program's order; the
// blocks together take about 1/G of the whole tableau's memory, and an
// exchange touches one gene's block only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "lp/block_simplex.hpp"
#include "lp/simplex.hpp"
#include "quarn/driver/study.hpp"
#include "quarn/driver/study_solve.hpp"

namespace quarn {

// Solves as simplx on the whole tableau would; prints nothing. Nothing when
// the blocks cannot be had or the block method gave up (block_simplex.hpp);
// the caller then solves the whole tableau. `run` as block_simplx takes it.
template <typename Real>
std::optional<SolveResult> solve_study_in_blocks(const Study& study, const lp::SimplexOptions<Real>& options,
                                                 const lp::BlockRunOptions& run = {});

// The bytes of the G gene blocks with entries of entry_bytes each:
// G x (T + 2) x (2 T + 2 F + 1) for T intervals in all.
std::uint64_t block_bytes(const Study& study, std::size_t entry_bytes);

}  // namespace quarn
