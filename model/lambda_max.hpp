// The smallest penalty weight at which every penalised strength of a gene's
// fit is zero, exactly, for the L1 fit with an L1 penalty.
//
// Write the program as min_c,b sum_r |y_r - z_r c - x_r b| + lambda sum_k
// f_k |b_k|, with c the free terms (factor 0: intercept, covariates, free
// pairs) and b the penalised ones (f_k > 0). b = 0 is optimal exactly when
// some residual sign vector s of the free fit alone (its dual optimum) obeys
// the subgradient condition |x_k' s| <= lambda f_k for every k. So
//     lambda_max = min over dual optima s of the free fit of max_k |x_k' s| / f_k.
// Complementary slackness fixes the dual optima: for one optimal c, s_r =
// sign(residual r) wherever the residual is not zero, and on the rows E the
// fit passes through s_r is any value in [-1, 1] with z' s = 0. With E empty
// (no free term and no zero response, the common case without an intercept)
// this is the closed form max_k |sum_r sign(y_r) x_rk| / f_k; otherwise it is
// the small program
//     min t  s.t.  -t f_k <= x_k' s <= t f_k (k penalised),  z' s = 0,
//                  -1 <= s_r <= 1 on E,  s_r fixed off E,
// with |E| + 1 variables, solved with simplx in double precision on the
// columns in units (each divided by the power of two at or below its largest
// magnitude, the factors by the one at or below the largest of them, which
// leaves the optimal s as it is and multiplies t by that power of two). The response does not enter it: lambda_max
// does not change when the response is multiplied by a factor, and is
// multiplied by c when every column is. Its
// optimum is checked against its rows; one that fails the check (or an
// infeasible verdict) is solved again with the equality rows that the other
// free columns imply left out, and when that fails too the value is NaN and
// the outcome not optimal. With more than 2,048 rows in E (a response that
// is mostly zeros, fitted with an intercept) the small program's tableau of
// order |E|^2 entries gives way to penalised fits of the whole program
// (lambda_max_by_fits.hpp).
#pragma once

#include <vector>

#include "model/fit_result.hpp"
#include "model/l1_program.hpp"

namespace model {

struct LambdaMax {
  double value = 0;
  SolveOutcome outcome = SolveOutcome::optimal;  // of the free fit, then of the small program
  // The fit of the free terms alone (every penalised coefficient 0): the
  // solution for any weight >= value.
  ProgramSolution free_fit;
  // Per row, the sign of the free fit's residual, 0 where it is zero.
  std::vector<double> residual_sign;
};

// columns[j].penalty is read as the column's penalty factor: 0 free, > 0
// penalised.
LambdaMax lambda_max(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                     ProgramWorkspace& workspace);

// The same, where the free fit passes through one row per free column and
// those rows' free values are independent, from the one dual optimum that
// leaves: s_E solves z_E' s_E = -z' s off E, and lambda_max is
// max_k |x_k' s| / f_k, without the small program (the same value up to
// rounding). Otherwise, or when that s_E leaves [-1, 1], as lambda_max.
LambdaMax lambda_max_from_unique_signs(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                                       ProgramWorkspace& workspace);

}  // namespace model
