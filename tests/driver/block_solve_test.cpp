// The default run's solve gene block by gene block against the solve of the
// whole tableau: on generated studies both give the same outcome, optimum,
// network and verdict to the bit, in single precision and in the
// double-precision re-solve, and the variable count line is printed once.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "driver/generated_study.hpp"
#include "quarn/driver/block_solve.hpp"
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
template <typename Real>
void expect_same_solves(const quarn::Study& study, const quarn::SimplexOptions<Real>& options, const std::string& what,
                        int& optimal_runs, int& other_runs) {
  quarn::SolveResult whole;
  quarn::Tableau<Real> tableau;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(quarn::solve_study(study, options, tableau, whole)) << what;
  const std::string whole_console = testing::internal::GetCapturedStdout();

  quarn::SolveResult blocks;
  bool printed = false;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(quarn::solve_study_in_blocks(study, options, blocks, printed)) << what;
  const std::string block_console = testing::internal::GetCapturedStdout();

  EXPECT_EQ(whole_console, block_console) << what;
  EXPECT_EQ(printed, options.print_var_count) << what;
  EXPECT_EQ(whole.outcome, blocks.outcome) << what;
  EXPECT_EQ(std::memcmp(&whole.optimum, &blocks.optimum, sizeof(float)), 0)
      << what << ": " << whole.optimum << " and " << blocks.optimum;
  EXPECT_TRUE(same_bits(whole.network, blocks.network)) << what;
  EXPECT_EQ(whole.optimal, blocks.optimal) << what;
  (whole.optimal ? optimal_runs : other_runs) += 1;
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
        expect_same_solves(study, quarn::SimplexOptions<float>{}, what, accepted, refused);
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
