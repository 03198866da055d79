// The default run's solve gene block by gene block against the solve of the
// whole tableau: on generated studies both give the same outcome, optimum,
// network and verdict to the bit, in single precision and in the
// double-precision re-solve, and the solve in a padded tableau
// (solve_in_tableau, the whole-tableau fall-back) as well.
#include "quarn/driver/block_solve.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/generated_study.hpp"
#include "driver/plain_solve.hpp"
#include "quarn/driver/input_file.hpp"
#include "quarn/driver/study_solve.hpp"
#include "quarn/driver/tableau.hpp"

namespace {

using generated::StudyRecipe;
using generated::Units;

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Both solves of one study; counts how often each verdict occurs.
void expect_same_result(const quarn::SolveResult& whole, const quarn::SolveResult& other, const std::string& what) {
  EXPECT_EQ(whole.outcome, other.outcome) << what;
  EXPECT_EQ(std::memcmp(&whole.optimum, &other.optimum, sizeof(float)), 0)
      << what << ": " << whole.optimum << " and " << other.optimum;
  EXPECT_TRUE(same_bits(whole.network, other.network)) << what;
  EXPECT_EQ(whole.optimal, other.optimal) << what;
}

// The three solves of one study; counts how often each verdict occurs.
template <typename Real>
void expect_same_solves(const quarn::Study& study, const lp::SimplexOptions<Real>& options, const std::string& what,
                        int& optimal_runs, int& other_runs) {
  testing::internal::CaptureStdout();
  const std::optional<quarn::SolveResult> whole = plain::solve(study, options);
  const std::optional<quarn::SolveResult> blocks = quarn::solve_study_in_blocks(study, options);
  quarn::TableauWorkspace<Real> workspace;
  const std::optional<quarn::SolveResult> padded = quarn::solve_in_tableau(study, options, workspace);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << what;  // the run prints the count line itself
  ASSERT_TRUE(whole && blocks && padded) << what;
  expect_same_result(*whole, *blocks, what + " (blocks)");
  expect_same_result(*whole, *padded, what + " (padded tableau)");
  (whole->optimal ? optimal_runs : other_runs) += 1;
}

TEST(BlockSolve, SameSolvesAsTheWholeTableau) {
  int accepted = 0;
  int refused = 0;
  int resolved = 0;
  int unresolved = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    for (const Units units : {Units::small, Units::natural}) {
      for (const double weight : {0.0, 0.1, 1.0, -0.2}) {
        const generated::GeneratedStudy generated = generated::generate_study(StudyRecipe{seed, units, weight});
        std::istringstream in(generated.input_txt);
        quarn::Study study;
        quarn::InputFault fault;
        ASSERT_TRUE(quarn::read_input(in, study, fault)) << fault.message;
        const std::string what = "seed " + std::to_string(seed) + (units == Units::small ? ", small" : ", natural") +
                                 " units, weight " + std::to_string(weight);
        expect_same_solves(study, quarn::single_options(), what, accepted, refused);
        expect_same_solves(study, quarn::resolve_options(study), what + " (re-solve)", resolved, unresolved);
      }
    }
  }
  // Both verdicts occur in single precision, so both kinds of end are compared.
  EXPECT_GT(accepted, 0);
  EXPECT_GT(refused, 0);
  EXPECT_GT(resolved, 0);
}

}  // namespace
