// The dual method against the dense tableau on generated programs of many
// shapes: the same minimum, the same coefficients where the optimum is
// unique, duals that certify the optimum (within the penalties, at them with
// the coefficient's sign where a coefficient is not zero, zero on the free
// columns, the residual's sign off the fit), and warm starts along a
// decreasing sequence of penalties that find the cold optima.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/l1_program.hpp"
#include "tests/lp/l1_program_cases.hpp"
#include "tests/model/program_columns.hpp"

namespace {

using model_cases::columns_of;

// Each call builds its own workspace, so nothing carries over from an earlier solve. The
// warm-start test relies on this for its cold reference.
model::ProgramSolution solve_with(model::L1Method method, const l1_cases::Program& p,
                                  const std::vector<model::ProgramColumn>& columns) {
  model::ProgramWorkspace workspace;
  workspace.method = method;
  model::ProgramSolution solution;
  model::solve_l1_program(p.response, columns, workspace, solution);
  return solution;
}

// The sum of |y| is the absolute error with every coefficient at zero, so a tolerance multiplied
// by it is relative to the data. The floor keeps it positive for an all-zero response.
double scale_of(const l1_cases::Program& p) {
  double total = 0;
  for (double y : p.response) total += std::fabs(y);
  return std::max(total, 1e-300);
}

// x_k' duals per column.
double priced(const model::ProgramColumn& column, const std::vector<double>& duals) {
  double sum = 0;
  // The stored values are unscaled. The scale is applied here and again in the residual below, so
  // coefficients and penalties refer to the scaled column.
  for (std::size_t r = 0; r < duals.size(); ++r) sum += column.values[r] * column.scale * duals[r];
  return sum;
}

// Recomputes prices and residuals from the program's own data instead of trusting the reported
// objective. It holds for whichever optimum the solver lands on, so it also serves shapes with
// several.
void expect_certificate(const l1_cases::Program& p, const std::vector<model::ProgramColumn>& columns,
                        const model::ProgramSolution& s) {
  const double tolerance = 1e-7 * std::max(1.0, p.weight);
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const double x_s = priced(columns[k], s.duals);
    EXPECT_LE(std::fabs(x_s), columns[k].penalty + tolerance) << "column " << k;
    if (s.coefficients[k] != 0) {
      // With penalty 2 and coefficient -0.3 the price must be -2, within the tolerance.
      EXPECT_NEAR(x_s, std::copysign(columns[k].penalty, s.coefficients[k]), tolerance) << "column " << k;
    }
  }
  for (std::size_t r = 0; r < p.response.size(); ++r) {
    double residual = p.response[r];
    for (std::size_t k = 0; k < columns.size(); ++k)
      residual -= columns[k].values[r] * columns[k].scale * s.coefficients[k];
    // The solver's own flag decides which rows are fitted, because a residual recomputed here can
    // be a rounding error away from zero and its sign would mean nothing.
    if (!s.zero_residual[r]) {
      EXPECT_EQ(s.duals[r], residual > 0 ? 1.0 : -1.0) << "row " << r << " residual " << residual;
    }
    EXPECT_LE(std::fabs(s.duals[r]), 1.0);
  }
}

// A cautious guess from the shape alone: 10 penalised and 2 free columns need at least 24 rows.
// False skips just the coefficient comparison; objective and certificate are still checked.
bool unique_optimum_expected(const l1_cases::Shape& shape) {
  return !shape.collinear_free && shape.tie_levels == 0 && shape.zero_fraction == 0 && shape.ratio <= 1 &&
         shape.rows >= 2 * (shape.penalised + shape.free);
}

TEST(L1DualProgram, MatchesTheTableauOnEveryShape) {
  for (const l1_cases::Shape& shape : l1_cases::shapes()) {
    SCOPED_TRACE(shape.name);
    const l1_cases::Program p = l1_cases::generate(shape);
    const std::vector<model::ProgramColumn> columns = columns_of(p, p.weight);
    const model::ProgramSolution tableau = solve_with(model::L1Method::tableau, p, columns);
    const model::ProgramSolution dual = solve_with(model::L1Method::dual, p, columns);
    ASSERT_EQ(tableau.outcome, model::SolveOutcome::optimal);
    ASSERT_EQ(dual.outcome, model::SolveOutcome::optimal);
    EXPECT_NEAR(dual.objective, tableau.objective, 1e-9 * scale_of(p));
    expect_certificate(p, columns, dual);
    if (unique_optimum_expected(shape)) {
      // Starting at 1 keeps the tolerance at 1e-7 for small coefficients; a largest one of 250
      // loosens it to 2.5e-5.
      double largest = 1;
      for (double b : tableau.coefficients) largest = std::max(largest, std::fabs(b));
      for (std::size_t k = 0; k < columns.size(); ++k)
        EXPECT_NEAR(dual.coefficients[k], tableau.coefficients[k], 1e-7 * largest) << "column " << k;
    }
  }
}

TEST(L1DualProgram, WarmStartsAlongDecreasingPenaltiesFindTheColdOptima) {
  for (const l1_cases::Shape& shape : l1_cases::shapes()) {
    if (shape.rows > 500) continue;
    SCOPED_TRACE(shape.name);
    const l1_cases::Program p = l1_cases::generate(shape);
    // Declared outside the step loop so that each step resumes from the state the previous one
    // left.
    model::ProgramWorkspace warm;
    warm.method = model::L1Method::dual;
    model::ProgramSolution along;
    for (int step = 0; step < 12; ++step) {
      SCOPED_TRACE(step);
      // Runs from 5 times the program's weight down to about 0.018 times, passing the weight
      // itself between steps 3 (1.08) and 4 (0.648).
      const double weight = p.weight * 5 * std::pow(0.6, step);
      const std::vector<model::ProgramColumn> columns = columns_of(p, weight);
      // The first step has no earlier solve to resume from, so it takes the full one.
      if (step == 0) {
        model::solve_l1_program(p.response, columns, warm, along);
      } else {
        model::resolve_l1_program(p.response, columns, warm, along);
      }
      const model::ProgramSolution cold = solve_with(model::L1Method::dual, p, columns);
      ASSERT_EQ(along.outcome, model::SolveOutcome::optimal);
      EXPECT_NEAR(along.objective, cold.objective, 1e-9 * scale_of(p));
      // Coefficients are not compared with the cold ones, since both may be optimal and still
      // differ.
      expect_certificate(p, columns, along);
    }
  }
}

}  // namespace
