// The working set against the whole program on generated shapes, among them
// wide ones (many more columns than rows, with an intercept and group
// columns) whose first set leaves out many violated columns: the same
// minimum, and duals that certify it over every column, left out or not.
#include "model/working_set.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/l1_program.hpp"
#include "model/lambda_max.hpp"
#include "tests/lp/l1_program_cases.hpp"
#include "tests/model/program_columns.hpp"

namespace {

using model_cases::columns_of;

std::vector<l1_cases::Shape> wide_shapes() {
  std::vector<l1_cases::Shape> shapes = l1_cases::shapes();
  shapes.push_back({"wide, intercept", 21, 60, 600, 1});
  shapes.push_back({"wide, intercept and groups", 22, 50, 400, 3, true});
  shapes.push_back({"wide, tied values", 23, 40, 300, 1, false, 0, 3});
  shapes.push_back({"wide, small weight", 24, 100, 1500, 1, false, 0, 0, 0.05});
  return shapes;
}

TEST(WorkingSet, FindsTheWholeProgramsMinimumOnEveryShape) {
  for (const l1_cases::Shape& shape : wide_shapes()) {
    SCOPED_TRACE(shape.name);
    const l1_cases::Program p = l1_cases::generate(shape);
    const std::vector<model::ProgramColumn> factors = columns_of(p, 1.0);
    const std::vector<model::ProgramColumn> columns = columns_of(p, p.weight);
    model::ProgramWorkspace whole_space;
    whole_space.method = model::L1Method::tableau;
    model::ProgramSolution whole;
    model::solve_l1_program(p.response, columns, whole_space, whole);
    ASSERT_EQ(whole.outcome, model::SolveOutcome::optimal);

    model::ProgramWorkspace space;
    const model::LambdaMax limit = model::lambda_max(p.response, factors, space);
    ASSERT_EQ(limit.outcome, model::SolveOutcome::optimal);
    model::ProgramSolution set;
    model::solve_on_working_set(p.response, columns, limit.residual_sign, space, set);
    ASSERT_EQ(set.outcome, model::SolveOutcome::optimal);
    ASSERT_EQ(set.coefficients.size(), columns.size());
    EXPECT_NEAR(set.objective, whole.objective, 1e-9 * std::max(1.0, whole.objective));

    const double tolerance = 1e-7 * std::max(1.0, p.weight);
    for (std::size_t k = 0; k < columns.size(); ++k) {
      double x_s = 0;
      for (std::size_t r = 0; r < set.duals.size(); ++r) x_s += columns[k].values[r] * columns[k].scale * set.duals[r];
      EXPECT_LE(std::fabs(x_s), columns[k].penalty + tolerance) << "column " << k;
    }
  }
}

}  // namespace
