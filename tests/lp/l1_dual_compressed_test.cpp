// The bounded dual simplex on the same programs with every column held dense
// and with the columns held compressed (the dense ones among them, such as an
// intercept, left dense): the same minimum to 1e-9 relative and the same
// strengths, on generated shapes and densities that include all-zero columns,
// an all-zero response and rows where every column is zero, first from the
// slack basis, then warm with new penalties, then from a named basis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lp/l1_dual.hpp"
#include "tests/lp/l1_program_cases.hpp"

namespace {

struct Shape {
  std::string name;
  std::size_t rows = 0;
  std::size_t cols = 0;  // penalised columns; an intercept follows them
  double density = 0;    // share of non-zero levels
  std::uint32_t seed = 1;
  bool zero_response = false;
  std::size_t zero_columns = 0;  // the first columns all zero
  std::size_t empty_rows = 0;    // the last rows zero in every penalised column
};

struct Program {
  std::vector<double> response;
  std::vector<std::vector<double>> dense;  // per column, one value per row
  std::vector<std::vector<double>> nonzero_values;
  std::vector<std::vector<std::uint32_t>> nonzero_rows;
  std::vector<double> penalties;
};

// Levels in quarter steps, each kept with the shape's chance; the response
// follows two columns with noise and the same dropout.
Program generate(const Shape& shape) {
  std::mt19937 random(shape.seed);
  std::uniform_int_distribution<int> quarter(1, 12);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Program p;
  p.dense.assign(shape.cols + 1, std::vector<double>(shape.rows, 0.0));
  for (std::size_t j = shape.zero_columns; j < shape.cols; ++j) {
    for (std::size_t r = 0; r + shape.empty_rows < shape.rows; ++r)
      if (unit(random) < shape.density) p.dense[j][r] = 0.25 * quarter(random);
  }
  std::fill(p.dense[shape.cols].begin(), p.dense[shape.cols].end(), 1.0);  // the intercept
  p.response.assign(shape.rows, 0.0);
  if (!shape.zero_response) {
    for (std::size_t r = 0; r < shape.rows; ++r) {
      if (unit(random) >= std::max(shape.density, 0.3)) continue;
      const double driven = 0.5 * p.dense[shape.cols - 1][r] - 0.75 * p.dense[shape.cols - 2][r];
      p.response[r] = driven + 0.25 * (quarter(random) - 6);
    }
  }
  l1_cases::CompressedColumns compressed = l1_cases::compressed_columns(p.dense, shape.cols);
  p.nonzero_values = std::move(compressed.values);
  p.nonzero_rows = std::move(compressed.rows);
  p.penalties.assign(shape.cols, 1.0);
  p.penalties.push_back(0.0);
  return p;
}

std::vector<lp::L1Column> columns_of(const Program& p, bool compressed, double weight) {
  std::vector<lp::L1Column> columns;
  for (std::size_t j = 0; j < p.dense.size(); ++j) {
    lp::L1Column column{p.dense[j].data(), 1.0, weight * p.penalties[j]};
    if (compressed && j < p.nonzero_values.size()) {
      static const std::uint32_t no_rows = 0;
      column.values = p.nonzero_values[j].data();
      column.rows = p.nonzero_rows[j].empty() ? &no_rows : p.nonzero_rows[j].data();
      column.nonzeros = p.nonzero_values[j].size();
    }
    columns.push_back(column);
  }
  return columns;
}

void expect_same(const lp::L1DualSolution& dense, const lp::L1DualSolution& compressed) {
  ASSERT_EQ(dense.outcome, lp::L1DualOutcome::optimal);
  ASSERT_EQ(compressed.outcome, lp::L1DualOutcome::optimal);
  EXPECT_NEAR(compressed.objective, dense.objective, 1e-9 * std::max(1.0, std::fabs(dense.objective)));
  double largest = 1;
  for (double b : dense.coefficients) largest = std::max(largest, std::fabs(b));
  ASSERT_EQ(compressed.coefficients.size(), dense.coefficients.size());
  for (std::size_t j = 0; j < dense.coefficients.size(); ++j)
    EXPECT_NEAR(compressed.coefficients[j], dense.coefficients[j], 1e-9 * largest) << "column " << j;
}

TEST(L1DualCompressed, DenseAndCompressedColumnsGiveTheSameFit) {
  const std::vector<Shape> shapes = {
      {"tall and sparse", 400, 12, 0.1, 1},
      {"tall, a third non-zero", 300, 20, 0.33, 2},
      {"very sparse, few rows per column", 500, 8, 0.02, 3},
      {"dense in compressed form", 120, 10, 1.0, 4},
      {"wide (more columns than rows)", 30, 40, 0.2, 5},
      {"all-zero columns", 200, 10, 0.15, 6, false, 3},
      {"all-zero response", 150, 8, 0.2, 7, true},
      {"rows with no non-zero", 250, 10, 0.2, 8, false, 0, 60},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const Program p = generate(shape);
    for (double weight : {0.0, 0.5, 4.0}) {
      SCOPED_TRACE("weight " + std::to_string(weight));
      lp::L1DualSolver dense_solver, compressed_solver;
      lp::L1DualSolution dense, compressed;
      dense_solver.solve(p.response, columns_of(p, false, weight), dense);
      compressed_solver.solve(p.response, columns_of(p, true, weight), compressed);
      expect_same(dense, compressed);
      // Warm from each one's basis at another weight.
      dense_solver.resolve(p.response, columns_of(p, false, weight + 1), dense);
      compressed_solver.resolve(p.response, columns_of(p, true, weight + 1), compressed);
      expect_same(dense, compressed);
      // Started from the dense solve's basis, as a subsample or fold starts.
      lp::L1DualBasis start;
      dense_solver.basis(start);
      lp::L1DualSolver started;
      lp::L1DualSolution from_basis;
      started.solve_from(p.response, columns_of(p, true, weight), start, from_basis);
      lp::L1DualSolution cold;
      lp::L1DualSolver().solve(p.response, columns_of(p, false, weight), cold);
      ASSERT_EQ(from_basis.outcome, lp::L1DualOutcome::optimal);
      // Another vertex may be optimal too (a wide program at weight 0): the minimum is the same.
      EXPECT_NEAR(from_basis.objective, cold.objective, 1e-9 * std::max(1.0, std::fabs(cold.objective)));
    }
  }
}

}  // namespace
