// lambda_max (lambda_max.hpp) found from penalised fits of the whole program
// rather than from the small program over the rows E, whose tableau grows as
// |E|^2: the way for a free fit that passes through many rows (a response
// that is mostly zeros, fitted with an intercept).
//
// Before any fit, a dual point that shows lambda_max = 0 is sought: s in
// [-1, 1], the free fit's residual signs off E, with a's = 0 for every column
// a, free or penalised (to 1e-9 of sum_r |a_r|). From the free fit's dual,
// the rows of E move by least-norm steps on the normal equations of the
// columns over them (products over each row's non-zeros, the columns' Gram
// matrix factored with its dependent columns left out), a row pushed past a
// bound fixed there, at most 12 rounds; the search ends sooner after a round
// that fixes no row (the next would solve the same equations) or shrinks the
// largest relative product by less than a factor 1.5 (a sign that no such s
// exists). A mostly-zero response leaves E far
// more rows than columns, and such an s is then the common case; found, the
// value is 0 with no fit at all. Otherwise the fits below find it.
//
// The fit's minimum D(lambda) is concave, piecewise linear and non-decreasing
// in lambda, equal to the free fit's minimum F from lambda_max on and below
// it everywhere before; its slope at lambda is sum_k f_k |b_k| of the fit
// there. The first fit is the one without penalty: when it takes no
// penalised coefficient lambda_max is 0. Otherwise the weight rises by
// Newton's steps lambda + (F - D(lambda)) / slope, each one at most
// lambda_max by concavity and exact once on the last linear piece, capped at
// max_k |x_k' s| / f_k for the free fit's dual s (feasible for every weight
// at or above it), until a fit takes no penalised coefficient or a step is
// below 1e-12 of the weight; steps that have not settled after 60 fits give
// NaN with the outcome stalled. The first fit starts from the free fit's
// basis, every later one from the basis of the one before.
//
// The fits take a working set of the columns: the free ones and the 8
// penalised ones of largest |x_k' s| / f_k for the free fit's dual s. The
// set's lambda_max is at most the program's, and equal to it when the dual
// of the fit at the set's lambda_max has |x_k' s| <= lambda f_k on every
// column left out as well (that s is then a dual optimum of the free fit
// with every subgradient condition met); otherwise the most violated
// columns, at most 8 a round, join the set and Newton's steps go on from the
// weight reached, which is at most the larger set's lambda_max. A fit's
// exchanges grow with its columns, and a response that follows a few of
// many columns needs few of them here.
#pragma once

#include <vector>

#include "lp/l1_dual.hpp"
#include "model/fit_result.hpp"
#include "model/l1_program.hpp"

namespace model {

struct FitsBreakpoint {
  double value = 0;
  SolveOutcome outcome = SolveOutcome::optimal;  // of the first fit that was not optimal
  int fits = 0;                                  // the penalised fits taken
  std::size_t columns = 0;                       // the working set's columns at the end, free ones included
};

// columns[j].penalty is the column's factor (0 free); `free_duals` is a dual
// optimum of the fit of the free columns alone, `on_fit` per row whether that fit passes through it (the rows E),
// `free_minimum` its minimum and `free_basis` its dual simplex basis in the numbering of `columns` (empty: the
// first fit starts from the slack basis).
FitsBreakpoint lambda_max_by_fits(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                                  const std::vector<double>& free_duals, const std::vector<char>& on_fit,
                                  double free_minimum, const lp::L1DualBasis& free_basis, ProgramWorkspace& workspace);

// w with G w = rhs for the n x n symmetric G (row by row), by the Cholesky factor of G scaled to unit diagonal: the
// w of a column that the others span (a pivot below 1e-10) is 0.
std::vector<double> gram_solve(std::vector<double> g, std::size_t n, const std::vector<double>& rhs);

}  // namespace model
