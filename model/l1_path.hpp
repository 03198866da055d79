// One gene's program (l1_program.hpp) solved at a sequence of penalty
// weights, each a ratio of the gene's lambda_max (lambda_max.hpp), largest
// first.
//
// From one weight to the next only the penalties change, so the optimal
// basis of one weight is a feasible start for the next: with `warm`, the
// first weight below lambda_max is solved from the slack basis and each
// later one by rewriting the objective row and going on with phase two from
// that basis (resolve_l1_program). A program with at most 3 penalised
// columns per row is solved on all its columns; a wider one on a working set
// that only grows along the path (the working set's first choice, then every
// left-out column that the duals of a weight's optimum price in at that
// weight or at the next); a set that grows is solved once from the start. A
// warm solve that does not end optimal is solved again from the start.
// Without `warm` every weight is solved as fit_study solves one (on the
// working set, from the start). At ratio 1 and above the solution is the
// free terms' fit. As in fit_study, the free terms start from their own fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "lp/l1_dual.hpp"
#include "model/fit_result.hpp"
#include "model/l1_program.hpp"

namespace model {

struct PathPoint {
  double ratio = 0;
  double lambda = 0;
  std::vector<double> coefficients;  // one per column, fitted units
  double objective = 0;
  SolveOutcome outcome = SolveOutcome::optimal;
  std::int32_t simplex_outcome = 0;
};

struct PathSolution {
  double lambda_max = 0;
  SolveOutcome lambda_max_outcome = SolveOutcome::optimal;
  std::vector<PathPoint> points;  // one per ratio
  bool all_optimal() const;
};

// The ratios of a path: `weights` values from 1 down to min_ratio, evenly
// spaced on the log scale.
std::vector<double> path_ratios(std::size_t weights, double min_ratio);
// Ratio k (from 0) of that path, computed alone: path_ratios(weights,
// min_ratio)[k], for a path too long to hold.
double path_ratio(std::size_t k, std::size_t weights, double min_ratio);

// columns[j].penalty is read as the column's penalty factor (0 free). The
// workspace's tableau is overwritten.
void solve_path(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                const std::vector<double>& ratios, bool warm, ProgramWorkspace& workspace, PathSolution& path);

// The gene's lambda_max and its outcome, as PathSolution holds them.
struct PathLimit {
  double lambda_max = 0;
  SolveOutcome lambda_max_outcome = SolveOutcome::optimal;
};

// The ratio of weight k of a path, largest first.
using RatioAt = std::function<double(std::size_t)>;
// Takes each weight's point in path order; the point is overwritten by the
// next weight's.
using PointVisit = std::function<void(std::size_t k, const PathPoint& point)>;

// Warm starts from one program of a gene to the next on other rows of it
// (subsamples, folds): per weight of the path, the last program's optimum
// there (its rows on the fit and its columns with a strength), in the gene's
// numbering. A program walked with them (and `warm`) starts its working set
// with every column active at any weight there (so that the set seldom grows
// along the path), and the weight's first solve
// from that basis (its rows that the program holds, completed:
// lp::L1DualBasis) where it would otherwise start from the slack basis; a
// set that grows starts from the basis on the smaller set. Both take the
// dual simplex while the set has at most twice as many columns as rows. The
// program's own optimum at each weight is kept for the next program. Such a
// program's lambda_max comes from the free fit's unique dual optimum where
// there is one (lambda_max_from_unique_signs), with or without `warm`. The
// optima are those of the walk without starts; the exchanges fewer.
struct GeneStart {
  std::vector<std::size_t> rows;    // the gene's rows whose s_r are basic
  std::vector<std::size_t> active;  // the gene's columns whose t_j are not
  bool held = false;
};
struct PathStarts {
  std::vector<std::size_t> row_keys;     // the gene's row of each row of the program walked
  std::vector<std::size_t> column_keys;  // the gene's column of each column of it
  std::vector<GeneStart> weights;        // per weight
};

// solve_path without the path held: the same solves and points, each handed
// to `visit` as soon as it is solved, so that memory does not grow with the
// path's length.
PathLimit walk_path(const std::vector<double>& response, const std::vector<ProgramColumn>& columns, std::size_t weights,
                    const RatioAt& ratio_at, bool warm, ProgramWorkspace& workspace, const PointVisit& visit);
// The same with warm starts from `starts` (with `warm` only), which then
// holds this program's optima.
PathLimit walk_path(const std::vector<double>& response, const std::vector<ProgramColumn>& columns, std::size_t weights,
                    const RatioAt& ratio_at, bool warm, ProgramWorkspace& workspace, const PointVisit& visit,
                    PathStarts& starts);

}  // namespace model
