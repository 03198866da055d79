// lambda_max on programs whose free fit is not unique: levels in quarter
// steps, per-course phase indicators over an even number of rows each (a
// course's offset is then any value between two middle residuals) and an
// intercept that the indicators sum to. The free fit's vertex differs between
// the methods, and the small program over its rows E has dependent equality
// rows; every answer must still be the smallest weight at which the free fit
// is optimal: just below it a penalised strength lowers the objective.
#include "model/lambda_max.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/l1_program.hpp"

namespace {

struct Case {
  std::string name;
  std::vector<double> response;
  std::vector<std::vector<double>> penalised;  // penalty factor 1 each
  std::vector<double> own_level;               // free
  std::size_t rows_per_course = 0;             // a free phase indicator per course, then a free intercept
  double expected = 0;
};

std::vector<Case> cases() {
  return {
      {"four courses of six rows",
       {-0.75, -1,   -1.5,  0.75, 1.25, 1.25, -0.75, 0.75,  0, -1.25, -0.75, -0.25,
        0.5,   0.25, -0.75, 0,    0,    1.25, 1.25,  -0.25, 0, 0.25,  -0.5,  0.5},
       {{-1.25, 1, 0.25, -1.5, -0.25, -0.75, 1,   0.5,  -1.25, -0.75, 0.5, 1.25,
         0.75,  0, 1.25, 1.25, -0.75, -0.25, 0.5, -0.5, -3,    1,     -1,  -0.25},
        {-1.25, 0.75, -1,  0.25, -2.25, 1.75, 1.75, -0.5, 0.25, 0,    2.25,  -0.5,
         -1.5,  -1.5, 1.5, 2.5,  0.5,   0.75, 2,    1,    1,    0.25, -1.25, -1}},
       {0, -2.25, -0.25, 0,    0.75, 0,    0.25, 0,    1.5,  0.5, 0.5,   -0.25,
        2, -2.5,  0.75,  -0.5, 0,    0.25, 1.25, 1.25, -0.5, 2,   -0.75, 0.5},
       6,
       5.95},
      {"three courses of four rows",
       {-1, 0.75, -0.5, -1.5, -0.75, 0.5, 0.25, -1.25, 0.5, 0, 0.5, 0.25},
       {{-1.25, 0.25, -0.5, 1.5, 0.75, 0, -1, 0, 0.25, -1.25, 2.25, 0.5},
        {1.75, -1, 1.75, -1.25, -0.75, 0.5, 0, -2.25, -1, 0.75, 2, 1}},
       {-0.25, 0.75, -1.25, 0.5, -1.25, 0, -0.25, 0.75, -0.25, 1.25, -0.25, 0.75},
       4,
       89.0 / 30},
  };
}

struct Program {
  std::vector<std::vector<double>> values;
  std::vector<model::ProgramColumn> columns;
};

Program program_of(const Case& c) {
  Program p;
  const std::size_t rows = c.response.size();
  p.values = c.penalised;
  p.values.push_back(c.own_level);
  for (std::size_t start = 0; start < rows; start += c.rows_per_course) {
    std::vector<double> phase(rows, 0.0);
    std::fill(phase.begin() + static_cast<std::ptrdiff_t>(start),
              phase.begin() + static_cast<std::ptrdiff_t>(start + c.rows_per_course), 1.0);
    p.values.push_back(phase);
  }
  p.values.emplace_back(rows, 1.0);
  for (std::size_t j = 0; j < p.values.size(); ++j)
    p.columns.push_back({p.values[j].data(), 1.0, j < c.penalised.size() ? 1.0 : 0.0});
  return p;
}

// The minimum of the program at `weight`, with the tableau.
double minimum_at(const Case& c, const Program& p, double weight) {
  std::vector<model::ProgramColumn> weighted = p.columns;
  for (model::ProgramColumn& column : weighted) column.penalty *= weight;
  model::ProgramWorkspace space;
  space.method = model::L1Method::tableau;
  model::ProgramSolution solution;
  model::solve_l1_program(c.response, weighted, space, solution);
  EXPECT_EQ(solution.outcome, model::SolveOutcome::optimal);
  return solution.objective;
}

TEST(LambdaMax, IsTheSmallestWeightOfTheFreeFitWithEitherMethod) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const Program p = program_of(c);
    // The expected value is right: the free fit is optimal there, not below.
    const double free_objective = minimum_at(c, p, 1e6);
    EXPECT_NEAR(minimum_at(c, p, c.expected), free_objective, 1e-9 * free_objective);
    EXPECT_LT(minimum_at(c, p, 0.999 * c.expected), free_objective - 1e-6);
    for (model::L1Method method : {model::L1Method::tableau, model::L1Method::dual}) {
      SCOPED_TRACE(method == model::L1Method::dual ? "dual" : "tableau");
      model::ProgramWorkspace space;
      space.method = method;
      for (const bool unique_first : {false, true}) {
        const model::LambdaMax limit = unique_first ? model::lambda_max_from_unique_signs(c.response, p.columns, space)
                                                    : model::lambda_max(c.response, p.columns, space);
        ASSERT_EQ(limit.outcome, model::SolveOutcome::optimal);
        EXPECT_NEAR(limit.value, c.expected, 1e-9 * c.expected);
        EXPECT_NEAR(limit.free_fit.objective, free_objective, 1e-9 * free_objective);
      }
    }
  }
}

// Continuous levels, an intercept and a free level: the free fit passes
// through one row per free column, the dual optimum is unique, and its
// closed form gives the small program's value.
TEST(LambdaMax, UniqueSignsGiveTheSmallProgramsValue) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    std::uint64_t state = seed;
    auto uniform = [&] {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<double>(state >> 11) * 0x1.0p-53 * 2 - 1;
    };
    const std::size_t rows = 15 + seed;
    std::vector<double> response(rows);
    std::vector<std::vector<double>> values(7, std::vector<double>(rows, 1.0));
    for (std::size_t r = 0; r < rows; ++r) {
      for (std::size_t j = 1; j < values.size(); ++j) values[j][r] = uniform();
      response[r] = 0.5 + values[2][r] - 0.7 * values[3][r] + 0.3 * uniform();
    }
    std::vector<model::ProgramColumn> columns;
    for (std::size_t j = 0; j < values.size(); ++j)
      columns.push_back({values[j].data(), 1.0, j < 2 ? 0.0 : 0.5 + 0.1 * j});
    model::ProgramWorkspace space;
    const model::LambdaMax small = model::lambda_max(response, columns, space);
    const model::LambdaMax unique = model::lambda_max_from_unique_signs(response, columns, space);
    ASSERT_EQ(unique.outcome, model::SolveOutcome::optimal);
    EXPECT_NEAR(unique.value, small.value, 1e-9 * small.value);
  }
}

}  // namespace

// Many penalised columns and a free fit through many tied rows (most of the
// response 0, an intercept alone free): the small program leaves out the
// rows of columns that cannot bind, and its value must still be the weight
// at which the free fit stops being optimal.
TEST(LambdaMax, ManyColumnsOverManyTiedRowsGiveTheSmallestWeight) {
  constexpr std::size_t kRows = 120, kColumns = 60;
  std::uint32_t state = 7;
  const auto quarter = [&state] {  // a level in quarter steps from -2 to 2
    state = state * 1664525u + 1013904223u;
    return 0.25 * static_cast<double>(static_cast<int>((state >> 16) % 17) - 8);
  };
  std::vector<std::vector<double>> values(kColumns + 1, std::vector<double>(kRows));
  for (std::size_t j = 0; j < kColumns; ++j)
    for (double& v : values[j]) v = quarter();
  std::fill(values[kColumns].begin(), values[kColumns].end(), 1.0);
  std::vector<double> response(kRows, 0.0);
  for (std::size_t r = 0; r < kRows; r += 3) response[r] = values[0][r] - 0.5 * values[1][r] + quarter();
  std::vector<model::ProgramColumn> columns;
  for (std::size_t j = 0; j <= kColumns; ++j) columns.push_back({values[j].data(), 1.0, j < kColumns ? 1.0 : 0.0});
  const auto minimum_at = [&](double weight) {
    std::vector<model::ProgramColumn> weighted = columns;
    for (model::ProgramColumn& column : weighted) column.penalty *= weight;
    model::ProgramWorkspace space;
    space.method = model::L1Method::tableau;
    model::ProgramSolution solution;
    model::solve_l1_program(response, weighted, space, solution);
    EXPECT_EQ(solution.outcome, model::SolveOutcome::optimal);
    return solution.objective;
  };
  model::ProgramWorkspace space;
  const model::LambdaMax limit = model::lambda_max(response, columns, space);
  ASSERT_EQ(limit.outcome, model::SolveOutcome::optimal);
  ASSERT_GT(limit.value, 0.0);
  const double free_objective = limit.free_fit.objective;
  EXPECT_NEAR(minimum_at(limit.value), free_objective, 1e-9 * free_objective);
  EXPECT_LT(minimum_at(0.999 * limit.value), free_objective - 1e-9 * free_objective);
}
