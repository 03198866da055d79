// One gene's program with its penalised columns held compressed and held
// dense: the same minimum, strengths and lambda_max by either method (the
// tableau, which reads compressed columns expanded, and the dual simplex),
// and lambda_max found by penalised fits equal to the small program's on
// responses that are mostly zeros, where the free fit passes through many
// rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/l1_program.hpp"
#include "model/lambda_max.hpp"
#include "model/lambda_max_by_fits.hpp"
#include "model/working_set.hpp"
#include "tests/lp/l1_program_cases.hpp"

namespace {

struct Shape {
  std::string name;
  std::size_t rows = 0;
  std::size_t cols = 0;  // penalised; a free intercept follows
  double density = 0;
  bool driven = true;  // the response follows two columns where they are on
  // lambda_max is 0, shown by a dual point of the rows E without a fit.
  bool zero_without_fits = false;
  // Further columns the response follows (alternating signs), and whether it
  // is on only with a chance that rises with its drive.
  std::size_t more_drivers = 0;
  bool follows = false;
};

struct Program {
  std::vector<double> response;
  std::vector<std::vector<double>> dense;
  std::vector<std::vector<double>> nonzero_values;
  std::vector<std::vector<std::uint32_t>> nonzero_rows;
};

Program generate(const Shape& shape, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> quarter(1, 12);
  Program p;
  p.dense.assign(shape.cols + 1, std::vector<double>(shape.rows, 0.0));
  for (std::size_t j = 0; j < shape.cols; ++j)
    for (std::size_t r = 0; r < shape.rows; ++r)
      if (unit(random) < shape.density) p.dense[j][r] = 0.25 * quarter(random);
  std::fill(p.dense[shape.cols].begin(), p.dense[shape.cols].end(), 1.0);
  p.response.assign(shape.rows, 0.0);
  for (std::size_t r = 0; r < shape.rows; ++r) {
    double on = shape.driven ? 1.25 * p.dense[0][r] - 0.5 * p.dense[1][r] : 0.0;
    for (std::size_t k = 0; k < shape.more_drivers; ++k) on += (k % 2 ? -0.75 : 0.75) * p.dense[2 + k][r];
    const bool kept = shape.follows ? unit(random) < std::fabs(on) / (std::fabs(on) + 2) : on != 0;
    if (kept || unit(random) < 0.05) p.response[r] = on + 0.25 * (quarter(random) - 6);
  }
  l1_cases::CompressedColumns compressed = l1_cases::compressed_columns(p.dense, shape.cols);
  p.nonzero_values = std::move(compressed.values);
  p.nonzero_rows = std::move(compressed.rows);
  return p;
}

std::vector<model::ProgramColumn> columns_of(const Program& p, bool compressed, double weight) {
  static const std::uint32_t no_rows = 0;
  std::vector<model::ProgramColumn> columns;
  for (std::size_t j = 0; j < p.dense.size(); ++j) {
    const bool penalised = j + 1 < p.dense.size();
    model::ProgramColumn column{p.dense[j].data(), 1.0, penalised ? weight : 0.0};
    if (compressed && penalised) {
      column.values = p.nonzero_values[j].data();
      column.rows = p.nonzero_rows[j].empty() ? &no_rows : p.nonzero_rows[j].data();
      column.nonzeros = p.nonzero_values[j].size();
    }
    columns.push_back(column);
  }
  return columns;
}

double relative(double a, double b) { return std::fabs(a - b) / std::max(1.0, std::fabs(b)); }

TEST(CompressedProgram, CompressedAndDenseColumnsGiveTheSameFitAndLambdaMax) {
  const std::vector<Shape> shapes = {
      {"tall, by the dual simplex", 300, 10, 0.15},
      {"wide, by the tableau", 20, 30, 0.3},
      {"every penalised column zero", 80, 4, 0.0},
      {"the response unrelated to the columns", 200, 8, 0.1, false},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const Program p = generate(shape, 5);
    model::ProgramWorkspace dense_space, compressed_space;
    const model::LambdaMax dense_max = model::lambda_max(p.response, columns_of(p, false, 1.0), dense_space);
    const model::LambdaMax compressed_max = model::lambda_max(p.response, columns_of(p, true, 1.0), compressed_space);
    ASSERT_EQ(dense_max.outcome, model::SolveOutcome::optimal);
    ASSERT_EQ(compressed_max.outcome, model::SolveOutcome::optimal);
    EXPECT_LE(relative(compressed_max.value, dense_max.value), 1e-9);
    for (double share : {0.1, 0.5}) {
      const double weight = share * dense_max.value;
      model::ProgramSolution dense, compressed;
      model::solve_l1_program(p.response, columns_of(p, false, weight), dense_space, dense);
      model::solve_l1_program(p.response, columns_of(p, true, weight), compressed_space, compressed);
      ASSERT_EQ(dense.outcome, model::SolveOutcome::optimal);
      ASSERT_EQ(compressed.outcome, model::SolveOutcome::optimal);
      EXPECT_LE(relative(compressed.objective, dense.objective), 1e-9);
      for (std::size_t j = 0; j < dense.coefficients.size(); ++j)
        EXPECT_NEAR(compressed.coefficients[j], dense.coefficients[j], 1e-9) << "column " << j;
    }
  }
}

// Rows E of the free fit: every row with a zero response (the intercept's
// median fit is 0); the small program over them against the fits, which on
// mostly-zero responses unrelated to the columns find lambda_max = 0 from a
// dual point alone, and on driven ones must not.
TEST(CompressedProgram, LambdaMaxByFitsEqualsTheSmallProgram) {
  const std::vector<Shape> shapes = {
      {"driven by two columns", 240, 8, 0.2},
      {"unrelated: lambda_max 0 or near", 240, 8, 0.2, false},
      {"denser columns", 160, 6, 0.5},
      {"mostly zeros, driven", 600, 12, 0.1},
      {"mostly zeros, unrelated: lambda_max 0", 600, 12, 0.1, false, true},
      {"mostly zeros, many columns: lambda_max 0", 900, 40, 0.1, false, true},
      {"mostly zeros, following two of many columns", 900, 40, 0.1, true, false, 0, true},
      {"mostly zeros, following a dozen of many columns", 1200, 40, 0.1, true, false, 10, true},
      {"mostly zeros, driven by a dozen of many columns", 900, 30, 0.15, true, false, 10},
  };
  int grown = 0;
  for (const Shape& shape : shapes) {
    for (std::uint32_t seed : {1U, 2U, 3U}) {
      SCOPED_TRACE(shape.name + ", seed " + std::to_string(seed));
      const Program p = generate(shape, seed);
      for (bool compressed : {false, true}) {
        const std::vector<model::ProgramColumn> columns = columns_of(p, compressed, 1.0);
        model::ProgramWorkspace space;
        const model::LambdaMax small = model::lambda_max(p.response, columns, space);
        ASSERT_EQ(small.outcome, model::SolveOutcome::optimal);
        if (shape.driven) {
          EXPECT_GT(small.value, 0.0);
        }
        const std::vector<model::ProgramColumn> free_only(columns.end() - 1, columns.end());
        model::ProgramSolution free_fit;
        model::solve_l1_program(p.response, free_only, space, free_fit);
        lp::L1DualBasis free_basis;
        model::dual_basis(space, free_basis);
        for (std::int32_t& k : free_basis.columns) k = static_cast<std::int32_t>(shape.cols);
        const model::FitsBreakpoint fits = model::lambda_max_by_fits(
            p.response, columns, free_fit.duals, free_fit.zero_residual, free_fit.objective, free_basis, space);
        ASSERT_EQ(fits.outcome, model::SolveOutcome::optimal);
        EXPECT_NEAR(fits.value, small.value, 1e-9 * std::max(1.0, small.value));
        if (shape.zero_without_fits) {
          EXPECT_NEAR(small.value, 0.0, 1e-9);
          EXPECT_EQ(fits.fits, 0);
        } else if (shape.driven) {
          EXPECT_GT(fits.fits, 0);
        }
        grown += fits.columns > 9 ? 1 : 0;
      }
    }
  }
  // Some programs' lambda_max needed more columns than the first working set.
  EXPECT_GT(grown, 0);
}

}  // namespace

namespace {

TEST(CompressedProgram, WorkingSetOnCompressedColumnsReachesTheWholeProgramsMinimum) {
  const std::vector<Shape> shapes = {
      {"mostly zeros, following a dozen of many columns", 1200, 40, 0.1, true, false, 10, true},
      {"driven by a dozen of many columns", 900, 30, 0.15, true, false, 10},
  };
  for (const Shape& shape : shapes) {
    for (std::uint32_t seed : {1U, 2U}) {
      SCOPED_TRACE(shape.name + ", seed " + std::to_string(seed));
      const Program p = generate(shape, seed);
      model::ProgramWorkspace space;
      const model::LambdaMax limit = model::lambda_max(p.response, columns_of(p, true, 1.0), space);
      for (double share : {0.05, 0.3, 0.8}) {
        const std::vector<model::ProgramColumn> columns = columns_of(p, true, share * limit.value);
        model::ProgramSolution whole, working;
        model::solve_l1_program(p.response, columns, space, whole);
        model::solve_on_working_set(p.response, columns, limit.residual_sign, space, working);
        ASSERT_EQ(working.outcome, model::SolveOutcome::optimal);
        EXPECT_LE(relative(working.objective, whole.objective), 1e-9) << "share " << share;
        // Its duals certify the optimum over every column, left out or not.
        for (std::size_t k = 0; k < columns.size(); ++k) {
          const model::ProgramColumn& c = columns[k];
          const std::size_t count = c.rows ? c.nonzeros : working.duals.size();
          double x_s = 0;
          for (std::size_t e = 0; e < count; ++e) x_s += c.values[e] * c.scale * working.duals[c.rows ? c.rows[e] : e];
          EXPECT_LE(std::fabs(x_s), c.penalty + 1e-7 * std::max(1.0, c.penalty))
              << "share " << share << ", column " << k;
        }
      }
    }
  }
}

}  // namespace
