// L1: the least-absolute-deviation solution of m linear equations in n
// unknowns, the x that minimises the sum over i of |b(i) - sum_j a(i, j) x(j)|.
//
// Method: the modified simplex method of Barrodale and Roberts. Every residual
// is carried by one tableau row or column whose sign is flipped when the
// residual changes sign (instead of by two non-negative variables), and one
// iteration may pass over several vertices along the entering column before
// it pivots. Stage 1 brings the unknowns into the basis one at a time,
// setting aside columns that turn out to be linearly dependent; stage 2 then
// improves the residual basis until no column reduces the objective by more
// than tol.
//
// Arguments, in order:
//   m    number of equations
//   n    number of unknowns
//   R    row count of the tableau array (at least m + 2)
//   C    column count of the tableau array (at least n + 2)
//   T    the tableau, R x C doubles, column by column: T(i, j), both counted
//        from 1, lies at T[(i - 1) + (j - 1) * R]. On entry T(1..m, 1..n)
//        holds the coefficient matrix a; nothing else of T is read.
//   b    m doubles: the right-hand side on entry, overwritten by candidate
//        ratios during the run
//   tol  tolerance, positive; widened to double for every comparison
//   x    n doubles, out: the L1 solution
//   e    m doubles, out: the residuals e(i) = b(i) - sum_j a(i, j) x(j)
//   w    m integers, scratch: the row numbers of the candidate list
//
// Tableau regions during the run and on exit:
//   T(1..m, 1..n)   the current (on exit: final) tableau
//   T(1..m, n + 1)  values of the basic variables
//   T(1..m, C)      row labels: the variable basic in each row
//   T(m + 1, 1..n)  marginal costs of the non-basic columns
//   T(R, 1..n)      column labels: the variable each column stands for
// Labels are whole numbers held as doubles: unknown j is label j, the residual
// of equation i is label n + i. A negative label means the variable's value is
// the negative of what its row or column shows.
//
// The four result cells:
//   T(m + 1, n + 1)  minimum sum of absolute residuals
//   T(m + 1, C)      rank of a: n minus the number of columns set aside
//   T(R, n + 1)      exit code: 0 optimal (perhaps not unique), 1 optimal and
//                    unique, 2 stopped early with the outputs of the last
//                    basis reached
//   T(R, C)          number of pivots performed
//
// Exit code 2 means a step chose an entering column but found no row to pivot
// on. Besides stage 2 running out of pivot rows, this also covers a ratio test
// whose every remaining candidate ratio is 1.0e38 or larger (data scaled far
// beyond what the method is meant for), in either stage: the run then stops
// the same way, writing x, e, the rank, the pivot count and the sum of the
// basic residual values from the current basis. After such a stop the sum may
// include negative values of rows passed through, the rows of the unknowns are
// not re-oriented, and after a stop in stage 1 the rank still counts the
// unknowns not yet reached.
//
// A column with no usable pivot in stage 1 is set aside as linearly
// dependent: its unknown stays 0 and the rank drops by one.
//
// The caller must guarantee n >= 1, m >= 0, R >= m + 2, C >= n + 2, tol > 0
// and arrays of the stated sizes; the routine checks none of them. Columns
// n + 2..C - 1 and rows m + 2..R - 1, when present, take no part in the
// arithmetic; whole-row and whole-column negations and exchanges carry them
// along, so they are read and written and should hold initialised values.
//
// The routine allocates nothing, prints nothing and keeps no state between
// calls; every piece of working state lives in its own locals or in the
// caller's arrays.
#pragma once

#include <cstdint>

namespace quarn {

void L1(std::int32_t m, std::int32_t n, std::int32_t R, std::int32_t C, double* T, double* b, float tol, double* x,
        double* e, std::int32_t* w);

}  // namespace quarn
