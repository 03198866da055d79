// quarn's fitting program, built from its data, for the tests and the
// benchmark: one generator of the tableau quarn solves and of the same
// program for other solvers, apart from quarn's own reading of a study.
//
// For every data set, gene i and interval there is one equality constraint
// c, numbered data set by data set, gene by gene, interval by interval:
//     sum over j of z_j (u_ij - v_ij) + w_c - s_c = slope,
// with z the TF levels at the start of the interval. The objective minimises
// sum (w_c + s_c) + penalty sum (u_ij + v_ij). Variable numbers: w_c = c,
// s_c = M + c, u_ij = 2M + (i - 1)F + j, v_ij = 2M + GF + (i - 1)F + j.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fitting {

// One constraint: a gene's slope over one interval and the TF levels at its
// start.
struct FittingRow {
  std::int32_t gene = 0;       // from 1
  std::vector<double> levels;  // TF j's level at [j - 1]
  double slope = 0;
};

struct FittingProgram {
  std::int32_t genes = 0;
  std::int32_t tfs = 0;
  double penalty = 0;
  std::vector<FittingRow> rows;  // constraint c at [c - 1]

  std::int32_t constraint_count() const { return static_cast<std::int32_t>(rows.size()); }
  std::int32_t variable_count() const { return 2 * genes * tfs + 2 * constraint_count(); }
  std::int32_t w(std::int32_t c) const { return c; }
  std::int32_t s(std::int32_t c) const { return constraint_count() + c; }
  std::int32_t u(std::int32_t i, std::int32_t j) const { return 2 * constraint_count() + (i - 1) * tfs + j; }
  std::int32_t v(std::int32_t i, std::int32_t j) const { return u(i, j) + genes * tfs; }
};

// The shape of a fitting program of random data (random_fitting_program).
struct RandomShape {
  std::int32_t genes = 0;
  std::int32_t tfs = 0;
  std::vector<std::int32_t> intervals;  // per data set
  double penalty = 0;
  std::uint32_t zero_slope_one_in = 0;  // > 0: about one slope in this many is exactly 0
};

// A fitting program of random data: a sparse random network (a strength is
// non-zero with probability 1/3, of 0.5 to 3 either way), TF levels of 0.5
// to 6 with one in ten 0, and slopes that are the network applied to the
// levels plus a noise of at most 0.05. The draws come from
// std::mt19937(seed) in a fixed order, so a seed gives the same program
// everywhere.
FittingProgram random_fitting_program(const RandomShape& shape, std::uint32_t seed);

// Fills the tableau as quarn assembles it: column by column, T(r, c) at
// [(c - 1) x row_capacity + (r - 1)], all entries 0 on entry, row_capacity
// >= M + 2 and N + 1 columns. Row 1 holds the negated objective (quarn
// maximises); constraint c is row c + 1, its coefficients negated as the
// solver expects and the whole row multiplied by -1 when the slope is
// negative, so that every right-hand side is >= 0. Values are converted to
// Real from the double data. Defined for float and double.
template <typename Real>
void fill_tableau(const FittingProgram& program, Real* tableau, std::int32_t row_capacity);

// Writes the program in CPLEX LP text form with the values quarn's
// single-precision tableau holds: slopes, TF levels and the penalty each
// rounded to float and written with "%.9g", which reads back as the same
// float; a TF level that is 0 as a float gives no term. Every row is stated
// in its plain form (not multiplied by -1). Variables are named w<c>, s<c>,
// u<i>_<j>, v<i>_<j> and keep the default bounds [0, +inf); lines break after
// every eighth term. Throws std::runtime_error naming the file when it
// cannot be created or written.
void write_lp_file(const FittingProgram& program, const std::string& path);

}  // namespace fitting
