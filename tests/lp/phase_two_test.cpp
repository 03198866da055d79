// simplx_phase_two: phase two from the basis an earlier call ended in, with
// the objective row rewritten for new costs (a warm start), on a program whose
// optima are known by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lp/simplex.hpp"

namespace {

// max c'x subject to x + y <= 4, x + 3y <= 6, x <= 3 (x, y >= 0), in simplx's
// layout: column-major, rows m + 2, constraint rows negated.
constexpr std::int32_t kRows = 3, kVars = 2, kRowCapacity = kRows + 2, kColCapacity = kVars + 1;
constexpr double kA[kRows][kVars] = {{1, 1}, {1, 3}, {1, 0}};
constexpr double kB[kRows] = {4, 6, 3};

struct Solve {
  std::vector<double> t = std::vector<double>(kRowCapacity * kColCapacity, 0.0);
  std::vector<std::int32_t> nonbasic = std::vector<std::int32_t>(kVars);
  std::vector<std::int32_t> basic = std::vector<std::int32_t>(kRows);
  double& at(std::int32_t r, std::int32_t c) { return t[static_cast<std::size_t>((c - 1) * kRowCapacity + r - 1)]; }
  lp::Tableau<double> tableau() { return {t.data(), kRows, kVars, kRowCapacity, kColCapacity}; }
  lp::Basis lists() { return {nonbasic.data(), basic.data()}; }
  // The value of variable k (1, 2) at the basis.
  double value(std::int32_t k) {
    for (std::int32_t i = 0; i < kRows; ++i)
      if (basic[static_cast<std::size_t>(i)] == k) return at(i + 2, 1);
    return 0;
  }
};

Solve cold(double cx, double cy) {
  Solve run;
  run.at(1, 2) = cx;
  run.at(1, 3) = cy;
  for (std::int32_t i = 1; i <= kRows; ++i) {
    run.at(i + 1, 1) = kB[i - 1];
    for (std::int32_t k = 1; k <= kVars; ++k) run.at(i + 1, k + 1) = -kA[i - 1][k - 1];
  }
  EXPECT_EQ(lp::simplx(run.tableau(), {kRows, 0, 0}, run.lists()).outcome, 0);
  return run;
}

// Row 1 for the costs (cx, cy) in the run's basis (slacks cost nothing).
void reprice(Solve& run, double cx, double cy) {
  auto cost = [&](std::int32_t v) { return v == 1 ? cx : v == 2 ? cy : 0.0; };
  for (std::int32_t c = 1; c <= kVars + 1; ++c) {
    double value = c == 1 ? 0.0 : cost(run.nonbasic[static_cast<std::size_t>(c - 2)]);
    for (std::int32_t i = 1; i <= kRows; ++i)
      value += cost(run.basic[static_cast<std::size_t>(i - 1)]) * run.at(i + 1, c);
    run.at(1, c) = value;
  }
}

TEST(SimplxPhaseTwo, GoesOnFromTheLastBasisToTheNewOptimum) {
  // max 3x + 2y: 11 at (3, 1); then max x + 4y: 8 at (0, 2), as a cold solve.
  Solve run = cold(3, 2);
  ASSERT_DOUBLE_EQ(run.at(1, 1), 11);
  reprice(run, 1, 4);
  EXPECT_DOUBLE_EQ(run.at(1, 1), 7);  // the old vertex at the new costs
  EXPECT_EQ(lp::simplx_phase_two(run.tableau(), run.lists()).outcome, 0);
  Solve fresh = cold(1, 4);
  EXPECT_DOUBLE_EQ(run.at(1, 1), 8);
  EXPECT_DOUBLE_EQ(fresh.at(1, 1), 8);
  EXPECT_DOUBLE_EQ(run.value(1), 0);
  EXPECT_DOUBLE_EQ(run.value(2), 2);

  // Costs the basis is already optimal for: no exchange, the lists kept.
  const std::vector<std::int32_t> nonbasic = run.nonbasic, basic = run.basic;
  reprice(run, 0.5, 4);
  EXPECT_EQ(lp::simplx_phase_two(run.tableau(), run.lists()).outcome, 0);
  EXPECT_EQ(run.nonbasic, nonbasic);
  EXPECT_EQ(run.basic, basic);
  EXPECT_DOUBLE_EQ(run.at(1, 1), 8);
}

TEST(SimplxPhaseTwo, RefusesABasisThatIsNotFeasible) {
  Solve run = cold(3, 2);
  run.at(3, 1) = -1;  // a right-hand side below zero
  const std::vector<double> before = run.t;
  const std::vector<std::int32_t> nonbasic = run.nonbasic, basic = run.basic;
  const lp::SimplexResult r = lp::simplx_phase_two(run.tableau(), run.lists());
  EXPECT_EQ(r.outcome, -1);
  EXPECT_EQ(r.input.negative_rhs_rows, std::vector<std::int32_t>{2});
  EXPECT_EQ(run.t, before);
  EXPECT_EQ(run.nonbasic, nonbasic);
  EXPECT_EQ(run.basic, basic);
}

}  // namespace
