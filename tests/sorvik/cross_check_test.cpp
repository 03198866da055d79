// Cross-checks a run on a generated network problem against a second solver:
// the objective recomputed from TRN.dat and the data must match the optimum
// glpsol reports, and clp, solving the same problem from a model file of our
// own, must reach the same optimum.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <regex>
#include <string>

#include "sorvik_program.hpp"

namespace {

using sorvik_test::generate_problem;
using sorvik_test::Problem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// The same linear program in plain CPLEX LP syntax, one term per line.
std::string clp_model(const Problem& p) {
  std::string text = "Minimize\n obj:\n";
  char term[96];
  for (int i = 0; i < p.genes; ++i) {
    for (int k = 0; k < p.samples; ++k) {
      std::snprintf(term, sizeof term, " + w_%d_%d + s_%d_%d\n", i, k, i, k);
      text += term;
    }
    for (int j = 0; j < p.tfs; ++j) {
      std::snprintf(term, sizeof term, " + %.6f u_%d_%d + %.6f v_%d_%d\n", p.weight, i, j, p.weight, i, j);
      text += term;
    }
  }
  text += "Subject To\n";
  for (int i = 0; i < p.genes; ++i) {
    for (int k = 0; k < p.samples; ++k) {
      std::snprintf(term, sizeof term, " c_%d_%d:\n", i, k);
      text += term;
      for (int j = 0; j < p.tfs; ++j) {
        const double y = p.tf_levels[j * p.samples + k];
        std::snprintf(term, sizeof term, " + %.3f u_%d_%d - %.3f v_%d_%d\n", y, i, j, y, i, j);
        text += term;
      }
      std::snprintf(term, sizeof term, " + w_%d_%d - s_%d_%d = %.3f\n", i, k, i, k, p.gene_levels[i * p.samples + k]);
      text += term;
    }
  }
  return text + "End\n";
}

double clp_optimum(const Problem& p) {
  TempDir dir;
  write_file(dir / "model.lp", clp_model(p));
  const auto run = testing_support::run_program("/usr/bin/clp", {"model.lp", "-solve"}, dir.path());
  std::smatch match;
  if (run.status != 0 || !std::regex_search(run.out, match, std::regex(R"(Optimal objective (\S+))"))) {
    ADD_FAILURE() << "clp found no optimum (status " << run.status << "):\n" << run.out << run.err;
    return NAN;
  }
  return std::stod(match[1]);
}

TEST(SorvikCrossCheck, NetworkObjectiveMatchesGlpsolAndClp) {
  std::vector<double> known_network;
  const Problem problem = generate_problem(20261222, 8, 5, 20, 0.1, known_network);
  TempDir dir;
  write_file(dir / "data.txt", sorvik_test::expression_file_text(problem));
  const auto run = sorvik_test::run_sorvik(dir.path(), {"data.txt", "0.1"});
  ASSERT_EQ(run.status, 0) << run.err;

  const auto network = sorvik_test::parse_network(read_file(dir / "TRN.dat"));
  ASSERT_EQ(network.size(), 8u * 5u);
  const double glpsol = sorvik_test::reported_objective(read_file(dir / "TRN.out"));
  const double recomputed = sorvik_test::objective_of(problem, network);
  EXPECT_NEAR(recomputed, glpsol, 1e-6 * std::fabs(glpsol) + sorvik_test::rounding_bound(problem));
  EXPECT_NEAR(clp_optimum(problem), glpsol, 1e-6 * std::fabs(glpsol));
  // With so little noise the network found is the known one, entry by entry:
  // a check that rows are genes and columns TFs, and of the signs.
  for (std::size_t entry = 0; entry < network.size(); ++entry) {
    EXPECT_NEAR(network[entry], known_network[entry], 0.1) << "gene " << entry / 5 << ", TF " << entry % 5 << " in\n"
                                                           << read_file(dir / "TRN.dat");
  }
}

}  // namespace
