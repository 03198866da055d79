// quarn's printed optimum against glpsol solving the same program, on
// generated studies in small and natural units.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "driver/generated_study.hpp"
#include "support/test_support.hpp"

namespace {

using generated::StudyRecipe;
using generated::Units;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::TempDir;
using testing_support::write_file;

constexpr char kResolveNotice[] = "solved again in double precision";

struct QuarnAnswer {
  int status = -1;
  int outcome = 99;
  double optimum = NAN;
  bool resolved = false;
  std::string err;
};

QuarnAnswer run_quarn_on(const std::string& input_txt) {
  TempDir dir;
  write_file(dir / "input.txt", input_txt);
  const auto run = run_program(QUARN_BIN, {}, dir.path());
  QuarnAnswer answer;
  answer.status = run.status;
  answer.err = run.err;
  answer.resolved = run.err.find(kResolveNotice) != std::string::npos;
  std::istringstream lines(run.out);
  std::string line;
  std::string first_line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (number == 1) first_line = line;
    // Line 2 is N again, once, also when the program was solved twice.
    if (number == 2) {
      EXPECT_EQ(line, first_line.substr(0, 12));
    }
    if (number == 3) answer.outcome = std::atoi(line.c_str());
    if (number == 4) {
      EXPECT_EQ(line, "  ");
    }
    const auto label = line.find("Maximum of E.F. =");
    if (label != std::string::npos) answer.optimum = std::strtod(line.c_str() + label + 17, nullptr);
  }
  return answer;
}

// The minimum glpsol finds, from the first line of its solution file:
// "s bas <rows> <cols> f f <objective>" for an optimal basic solution.
double glpsol_minimum(const std::string& lp) {
  TempDir dir;
  write_file(dir / "model.lp", lp);
  const auto run = run_program("/usr/bin/glpsol", {"--lp", "model.lp", "-w", "model.sol"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::istringstream sol(read_file(dir / "model.sol"));
  std::string line;
  while (std::getline(sol, line)) {
    if (line.rfind("s bas", 0) == 0) {
      std::istringstream fields(line.substr(5));
      int rows = 0, cols = 0;
      std::string primal, dual;
      double objective = NAN;
      fields >> rows >> cols >> primal >> dual >> objective;
      EXPECT_EQ(primal + dual, "ff") << line;
      return objective;
    }
  }
  ADD_FAILURE() << "no solution line in glpsol's file";
  return NAN;
}

std::string describe(const StudyRecipe& recipe) {
  return "seed " + std::to_string(recipe.seed) + (recipe.units == Units::natural ? ", natural" : ", small") +
         " units, lambda " + std::to_string(recipe.penalty_weight);
}

// Returns whether quarn needed its re-solve.
bool expect_same_optimum(const StudyRecipe& recipe) {
  const auto study = generated::generate_study(recipe);
  const QuarnAnswer quarn = run_quarn_on(study.input_txt);
  const double minimum = glpsol_minimum(study.lp);
  EXPECT_EQ(quarn.status, 0) << describe(recipe) << "\n" << quarn.err;
  EXPECT_EQ(quarn.outcome, 0) << describe(recipe);
  // The optimum is printed with 7 significant digits from a float solve.
  EXPECT_NEAR(quarn.optimum, -minimum, 5e-5 * std::max(1.0, std::fabs(minimum))) << describe(recipe);
  return quarn.resolved;
}

struct PathCounts {
  int single = 0;
  int resolved = 0;
};

PathCounts cross_check(Units units, double lambda, std::uint32_t seeds) {
  PathCounts counts;
  for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
    (expect_same_optimum({seed, units, lambda}) ? counts.resolved : counts.single)++;
  }
  return counts;
}

TEST(GlpsolCrossCheck, SmallUnits) {
  for (double lambda : {0.0, 0.1, 1.0}) {
    const PathCounts counts = cross_check(Units::small, lambda, 10);
    // With a positive weight these small programs are solved in single precision.
    if (lambda > 0) {
      EXPECT_GT(counts.single, 0) << "lambda " << lambda;
    }
  }
}

// Slopes of several units and right-hand sides summing to hundreds: the
// single-precision solve often drifts, and the answer must still be the
// optimum, from the re-solve.
TEST(GlpsolCrossCheck, NaturalUnitsTakeBothPaths) {
  PathCounts positive_weight;
  for (double lambda : {0.0, 0.1, 1.0}) {
    const PathCounts counts = cross_check(Units::natural, lambda, 15);
    if (lambda > 0) {
      positive_weight.single += counts.single;
      positive_weight.resolved += counts.resolved;
    }
  }
  EXPECT_GT(positive_weight.single, 0);
  EXPECT_GT(positive_weight.resolved, 0);
}

}  // namespace
