// The bounded dual simplex of the penalised L1 fit on its own: every answer
// is checked by its certificate (the signs are dual feasible, |x_j's| <= p_j
// and x_j's = 0 on a free column, and y's equals the fit's penalised sum of
// absolute residuals, so both are optimal), on the degenerate shapes the
// method must end optimal on, and the units test: scaling the levels, or the
// response with the penalties, changes nothing but the scale of the answer.
#include "lp/l1_dual.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "tests/lp/l1_program_cases.hpp"

namespace {

// Columns over the program's storage, values times `level`, penalties times
// `penalty_times`.
struct Scaled {
  std::vector<double> response;
  std::vector<std::vector<double>> values;
  std::vector<lp::L1Column> columns;
};

Scaled scaled(const l1_cases::Program& p, double level, double response_times, double penalty_times) {
  Scaled s;
  s.response = p.response;
  for (double& y : s.response) y *= response_times;
  s.values = p.values;
  for (std::vector<double>& column : s.values)
    for (double& v : column) v *= level;
  for (std::size_t j = 0; j < p.cols(); ++j)
    s.columns.push_back({s.values[j].data(), p.scales[j], penalty_times * p.penalty(j)});
  return s;
}

double fit_value(const Scaled& s, const lp::L1DualSolution& solution) {
  double total = 0;
  for (std::size_t j = 0; j < s.columns.size(); ++j)
    total += s.columns[j].penalty * std::fabs(solution.coefficients[j]);
  for (std::size_t r = 0; r < s.response.size(); ++r) {
    double residual = s.response[r];
    for (std::size_t j = 0; j < s.columns.size(); ++j)
      residual -= s.columns[j].values[r] * s.columns[j].scale * solution.coefficients[j];
    total += std::fabs(residual);
  }
  return total;
}

void expect_certified(const Scaled& s, const lp::L1DualSolution& solution) {
  ASSERT_EQ(solution.outcome, lp::L1DualOutcome::optimal);
  double size = 0, dual = 0;
  for (std::size_t r = 0; r < s.response.size(); ++r) {
    size += std::fabs(s.response[r]);
    EXPECT_LE(std::fabs(solution.signs[r]), 1.0);
    dual += s.response[r] * solution.signs[r];
  }
  for (std::size_t j = 0; j < s.columns.size(); ++j) {
    double priced = 0, column_size = 0;
    for (std::size_t r = 0; r < s.response.size(); ++r) {
      const double x = s.columns[j].values[r] * s.columns[j].scale;
      priced += x * solution.signs[r];
      column_size += std::fabs(x);
    }
    EXPECT_LE(std::fabs(priced), s.columns[j].penalty + 1e-9 * std::max(column_size, s.columns[j].penalty))
        << "column " << j;
  }
  EXPECT_NEAR(fit_value(s, solution), dual, 1e-9 * std::max(size, 1e-300));
  // A strength is an edge or exactly 0: none of the size of rounding, on the
  // scales of the response and its column.
  double response_largest = 0;
  for (const double y : s.response) response_largest = std::max(response_largest, std::fabs(y));
  for (std::size_t j = 0; j < s.columns.size(); ++j) {
    if (solution.coefficients[j] == 0) continue;
    double largest = 0;
    for (std::size_t r = 0; r < s.response.size(); ++r)
      largest = std::max(largest, std::fabs(s.columns[j].values[r] * s.columns[j].scale));
    EXPECT_GT(std::fabs(solution.coefficients[j]) * largest, 1e-12 * response_largest) << "column " << j;
  }
}

TEST(L1Dual, DegenerateShapesEndOptimal) {
  // clang-format off
  const std::vector<l1_cases::Shape> shapes = {
      {"one row", 21, 1, 3, 1},
      {"one row, no free column", 22, 1, 1},
      {"fewer rows than columns", 23, 5, 40, 2},
      {"intercept and its group indicators", 24, 60, 5, 6, true},
      {"sparse columns, collinear free columns", 25, 80, 30, 4, true, 0.95},
      {"pure least absolute deviations, collinear", 26, 70, 6, 4, true, 0, 0, 0.0},
      {"tied values", 27, 100, 12, 1, false, 0, 2},
      {"huge penalties", 28, 50, 6, 0, false, 0, 0, 1e6},
  };
  // clang-format on
  for (const l1_cases::Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const l1_cases::Program p = l1_cases::generate(shape);
    const Scaled s = scaled(p, 1, 1, 1);
    lp::L1DualSolver solver;
    lp::L1DualSolution solution;
    solver.solve(s.response, s.columns, solution);
    expect_certified(s, solution);
    if (shape.ratio > 1) {
      for (std::size_t j = 0; j < p.cols(); ++j) EXPECT_EQ(solution.coefficients[j], 0.0);
    }
  }
}

TEST(L1Dual, ZeroResponseAndZeroColumns) {
  l1_cases::Program p = l1_cases::generate({"zeros", 31, 40, 6, 1});
  std::fill(p.values[2].begin(), p.values[2].end(), 0.0);
  std::fill(p.values[0].begin(), p.values[0].end(), 0.0);  // a free column of zeros
  Scaled s = scaled(p, 1, 1, 1);
  lp::L1DualSolver solver;
  lp::L1DualSolution solution;
  solver.solve(s.response, s.columns, solution);
  expect_certified(s, solution);
  EXPECT_EQ(solution.coefficients[0], 0.0);
  EXPECT_EQ(solution.coefficients[2], 0.0);

  std::fill(s.response.begin(), s.response.end(), 0.0);
  solver.solve(s.response, s.columns, solution);
  expect_certified(s, solution);
  EXPECT_EQ(solution.objective, 0.0);
  for (double b : solution.coefficients) EXPECT_EQ(b, 0.0);
}

// Free columns only: a level, an indicator for each of four courses of six
// rows and the intercept they sum to (rank 5), values in quarter steps. Each
// course's offset may be anything between two middle residuals, so b = 0 for
// an indicator is among the optima, with its fixed t basic. The optimal
// vertex the method ends at passes through a row per independent column, the
// dependent intercept's t alone staying basic.
TEST(L1Dual, OptimumPassesThroughARowPerIndependentFreeColumn) {
  Scaled s;
  s.response = {-0.75, -1,   -1.5,  0.75, 1.25, 1.25, -0.75, 0.75,  0, -1.25, -0.75, -0.25,
                0.5,   0.25, -0.75, 0,    0,    1.25, 1.25,  -0.25, 0, 0.25,  -0.5,  0.5};
  s.values = {{0, -2.25, -0.25, 0,    0.75, 0,    0.25, 0,    1.5,  0.5, 0.5,   -0.25,
               2, -2.5,  0.75,  -0.5, 0,    0.25, 1.25, 1.25, -0.5, 2,   -0.75, 0.5}};
  for (std::size_t course = 0; course < 4; ++course) {
    std::vector<double> phase(24, 0.0);
    for (std::size_t r = 6 * course; r < 6 * course + 6; ++r) phase[r] = 1;
    s.values.push_back(phase);
  }
  s.values.emplace_back(24, 1.0);
  for (const std::vector<double>& column : s.values) s.columns.push_back({column.data(), 1.0, 0.0});
  lp::L1DualSolver solver;
  lp::L1DualSolution solution;
  solver.solve(s.response, s.columns, solution);
  expect_certified(s, solution);
  EXPECT_EQ(std::count(solution.on_fit.begin(), solution.on_fit.end(), 1), 5);
}

TEST(L1Dual, UnitsChangeOnlyTheScaleOfTheFit) {
  // clang-format off
  const std::vector<l1_cases::Shape> shapes = {
      {"tall, intercept and covariates", 41, 300, 15, 3},
      {"collinear free columns", 42, 120, 12, 4, true},
      {"wide", 43, 200, 60, 1},
  };
  // clang-format on
  const double factors[] = {1e-12, 1e-6, 1e6, 1e12};
  for (const l1_cases::Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const l1_cases::Program p = l1_cases::generate(shape);
    lp::L1DualSolver solver;
    lp::L1DualSolution reference;
    solver.solve(p.response, scaled(p, 1, 1, 1).columns, reference);
    for (double c : factors) {
      SCOPED_TRACE(c);
      // Every level times c (the penalties, in the columns' units, with
      // them): the same coefficients. The response alone times c: the
      // coefficients times c.
      for (const bool levels : {true, false}) {
        const Scaled s = scaled(p, levels ? c : 1, c, levels ? c : 1);
        lp::L1DualSolution solution;
        solver.solve(s.response, s.columns, solution);
        expect_certified(s, solution);
        EXPECT_EQ(solution.on_fit, reference.on_fit);
        const double times = levels ? 1 : c;
        for (std::size_t j = 0; j < p.cols(); ++j) {
          EXPECT_EQ(solution.coefficients[j] > 0, reference.coefficients[j] > 0) << "column " << j;
          EXPECT_EQ(solution.coefficients[j] < 0, reference.coefficients[j] < 0) << "column " << j;
          EXPECT_NEAR(solution.coefficients[j], times * reference.coefficients[j],
                      1e-9 * times * std::fabs(reference.coefficients[j]) + 1e-300)
              << "column " << j;
        }
        EXPECT_NEAR(solution.objective, c * reference.objective, 1e-9 * c * reference.objective);
      }
    }
  }
}

// The program on `rows` of p (in that order) and its first `columns` columns.
Scaled restricted(const l1_cases::Program& p, const std::vector<std::size_t>& rows, std::size_t columns) {
  Scaled s;
  for (std::size_t r : rows) s.response.push_back(p.response[r]);
  for (std::size_t j = 0; j < columns; ++j) {
    std::vector<double> column;
    for (std::size_t r : rows) column.push_back(p.values[j][r]);
    s.values.push_back(std::move(column));
  }
  for (std::size_t j = 0; j < columns; ++j) s.columns.push_back({s.values[j].data(), p.scales[j], p.penalty(j)});
  return s;
}

// A basis of the program on `from` rows renumbered for the one on `to` rows:
// the basic rows that `to` holds, the basic columns as they are.
lp::L1DualBasis renumbered(const lp::L1DualBasis& basis, const std::vector<std::size_t>& from,
                           const std::vector<std::size_t>& to) {
  std::vector<std::int32_t> position(*std::max_element(from.begin(), from.end()) + 1, -1);
  std::vector<std::int32_t> in_to(position.size(), -1);
  for (std::size_t i = 0; i < to.size(); ++i)
    if (to[i] < in_to.size()) in_to[to[i]] = static_cast<std::int32_t>(i);
  lp::L1DualBasis out;
  out.columns = basis.columns;
  for (std::int32_t r : basis.rows) {
    const std::int32_t at = in_to[from[static_cast<std::size_t>(r)]];
    if (at >= 0) out.rows.push_back(at);
  }
  return out;
}

// Every warm start ends at the cold solve's optimum: from the basis of all
// rows to a random half and to each training set of 5 folds, from one half
// to another, and from the fit on the first columns to all of them (the
// working set enlarged).
TEST(L1Dual, WarmStartsEndAtTheColdOptimum) {
  // clang-format off
  const std::vector<l1_cases::Shape> shapes = {
      {"tall, intercept and covariates", 51, 120, 15, 3},
      {"collinear free columns", 52, 90, 12, 4, true},
      {"fewer rows than columns", 53, 40, 60, 2},
      {"tied values", 54, 80, 10, 1, false, 0, 3},
      {"sparse columns", 55, 100, 30, 1, false, 0.8},
      {"small weight", 56, 60, 20, 2, false, 0, 0, 0.02},
  };
  // clang-format on
  for (const l1_cases::Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const l1_cases::Program p = l1_cases::generate(shape);
    std::vector<std::size_t> all(p.response.size());
    std::iota(all.begin(), all.end(), 0);
    std::mt19937_64 random(shape.seed);
    std::vector<std::vector<std::size_t>> subsets;
    for (int draw = 0; draw < 2; ++draw) {
      std::vector<std::size_t> shuffled = all;
      std::shuffle(shuffled.begin(), shuffled.end(), random);
      shuffled.resize(all.size() / 2);
      subsets.push_back(shuffled);
    }
    for (std::size_t f = 0; f < 5; ++f) {
      std::vector<std::size_t> training;
      for (std::size_t r : all)
        if (r % 5 != f) training.push_back(r);
      subsets.push_back(training);
    }

    lp::L1DualSolver full_solver;
    lp::L1DualSolution full;
    const Scaled whole = restricted(p, all, p.cols());
    full_solver.solve(whole.response, whole.columns, full);
    lp::L1DualBasis full_basis;
    full_solver.basis(full_basis);
    for (std::size_t i = 0; i < subsets.size(); ++i) {
      SCOPED_TRACE(i);
      const Scaled s = restricted(p, subsets[i], p.cols());
      lp::L1DualSolver solver;
      lp::L1DualSolution cold, warm;
      solver.solve(s.response, s.columns, cold);
      expect_certified(s, cold);
      const std::vector<std::size_t>& from = i == 1 ? subsets[0] : all;
      lp::L1DualBasis start = full_basis;
      if (i == 1) {
        const Scaled first = restricted(p, subsets[0], p.cols());
        lp::L1DualSolution discarded;
        solver.solve(first.response, first.columns, discarded);
        solver.basis(start);
      }
      solver.solve_from(s.response, s.columns, renumbered(start, from, subsets[i]), warm);
      expect_certified(s, warm);
      EXPECT_NEAR(warm.objective, cold.objective, 1e-9 * std::max(1.0, cold.objective));
    }

    // The columns enlarged: the fit on the free columns and a third of the
    // penalised ones, then from its basis on all.
    const Scaled narrow = restricted(p, all, p.free + (p.cols() - p.free) / 3);
    lp::L1DualSolver solver;
    lp::L1DualSolution first, warm;
    solver.solve(narrow.response, narrow.columns, first);
    lp::L1DualBasis start;
    solver.basis(start);
    solver.solve_from(whole.response, whole.columns, start, warm);
    expect_certified(whole, warm);
    EXPECT_NEAR(warm.objective, full.objective, 1e-9 * std::max(1.0, full.objective));
  }
}

// A start whose rows depend on each other, repeat, or lie out of range is
// completed to a basis all the same.
TEST(L1Dual, StartOfDependentRowsIsCompleted) {
  const l1_cases::Program p = l1_cases::generate({"dependent start", 61, 60, 8, 1});
  std::vector<std::size_t> rows(p.response.size());
  std::iota(rows.begin(), rows.end(), 0);
  for (std::size_t r = 30; r < 60; ++r) rows[r] = r - 30;  // rows 30 - 59 repeat rows 0 - 29
  const Scaled s = restricted(p, rows, p.cols());
  lp::L1DualSolver solver;
  lp::L1DualSolution cold, warm;
  solver.solve(s.response, s.columns, cold);
  const lp::L1DualBasis start{{0, 30, 1, 31, 0, -4, 999}, {2, 2, 77}};
  solver.solve_from(s.response, s.columns, start, warm);
  expect_certified(s, warm);
  EXPECT_NEAR(warm.objective, cold.objective, 1e-9 * std::max(1.0, cold.objective));
}

}  // namespace
