// Runs the real program with the real solver on small data files.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "sorvik_program.hpp"

namespace {

namespace fs = std::filesystem;
using sorvik_test::fixture;
using sorvik_test::run_sorvik;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// The network as the report's u and v lines give it, in TRN.dat's layout.
std::string network_from_report(const std::string& report, int genes, int tfs) {
  std::vector<double> network(genes * tfs, 0.0);
  // Columns other than u and v do not match and are passed over, and an entry that has neither
  // stays 0. The groups hold the sign letter, gene, TF and activity; the status is matched but not
  // kept.
  const std::regex column(R"(\s+\d+ ([uv])\((\d+),(\d+)\)\s+\S+\s+(\S+))");
  for (std::sregex_iterator it(report.begin(), report.end(), column), end; it != end; ++it) {
    const int entry = std::stoi((*it)[2]) * tfs + std::stoi((*it)[3]);
    // An edge's signed strength is u - v, summed so that the two rows may come in either order: u
    // = 0 with v = 1.25 gives -1.25. Adding -1.0 * 0 to 0.0 keeps a positive zero, so an absent
    // edge prints "0.000000", not "-0.000000".
    network[entry] += ((*it)[1] == "u" ? 1.0 : -1.0) * std::stod((*it)[4]);
  }
  std::string text;
  char field[64];
  for (int i = 0; i < genes; ++i) {
    for (int j = 0; j < tfs; ++j) {
      std::snprintf(field, sizeof field, "%f\t", network[i * tfs + j]);
      text += field;
    }
    text += "\n";
  }
  return text;
}

TEST(SorvikRun, WorkedExampleGivesTheModelTextAndTheSolversNetwork) {
  TempDir dir;
  write_file(dir / "data.txt", fixture("worked_example.txt"));
  const auto run = run_sorvik(dir.path(), {"data.txt", "0.1"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read_file(dir / "TRN.lp"), fixture("worked_example.lp"));

  const std::string report = read_file(dir / "TRN.out");
  const std::string network = read_file(dir / "TRN.dat");
  EXPECT_EQ(network, network_from_report(report, 2, 2));

  // Our lines come before the solver's and the table after them, although
  // standard output is a file here.
  const std::string solver_last_line = "Writing basic solution to 'TRN.out'...\n";
  // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
  // check.
  ASSERT_EQ(run.out.rfind("data.txt\nGenes: 2, TFs: 2, Samples: 3\nGLPSOL", 0), 0u) << run.out;
  // Has to end the test on failure, since npos would make the offset below wrap round.
  ASSERT_NE(run.out.find(solver_last_line), std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(run.out.find(solver_last_line) + solver_last_line.size()), network);

  // Must hold the same levels as the fixture, row by row: gene 1 is 0.25, 1, 3 and TF 0 is 1,
  // -0.5, 2.
  const sorvik_test::Problem problem{2, 2, 3, {1.5, 0, -2, 0.25, 1, 3}, {1, -0.5, 2, 0, 3, -1}, 0.1};
  // The absolute TF levels sum to 7.5, so the bound for two genes is 15 * 0.5e-6 + 0.1 * 4 *
  // 0.5e-6 = 7.7e-6, to which 1e-6 is added.
  EXPECT_NEAR(sorvik_test::objective_of(problem, sorvik_test::parse_network(network)),
              sorvik_test::reported_objective(report), 1e-6 + sorvik_test::rounding_bound(problem));
}

TEST(SorvikRun, NoGenesWritesTheModelAndAnEmptyNetworkWithoutTheSolver) {
  TempDir dir;
  write_file(dir / "data.txt", "t\n0\nt\n2\nt\n3\nt\nt\n1 2 3\n4 5 6\n");
  const auto run = run_sorvik(dir.path(), {"data.txt", "0.1"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Compared whole, so a single line of solver output would fail here.
  EXPECT_EQ(run.out, "data.txt\nGenes: 0, TFs: 2, Samples: 3\n");
  EXPECT_EQ(read_file(dir / "TRN.lp"), "\nMinimize\nobj:\n\nSubject To\nEnd\n");
  EXPECT_EQ(read_file(dir / "TRN.dat"), "");
  EXPECT_FALSE(fs::exists(dir / "TRN.out"));
}

TEST(SorvikRun, NoTfsGivesOneEmptyLinePerGene) {
  TempDir dir;
  write_file(dir / "data.txt", "t\n2\nt\n0\nt\n3\nt\n1 2 3\n4 5 6\nt\n");
  const auto run = run_sorvik(dir.path(), {"data.txt", "0.1"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(dir / "TRN.dat"), "\n\n");
  EXPECT_EQ(run.out.substr(run.out.size() - 2), "\n\n");
}

TEST(SorvikRun, TheSolverReadsEveryTermFormOnLongRows) {
  // 2,000 samples per row; TF levels of negative zero, tiny negatives and
  // exact zeros; a gene level of negative zero; a penalty weight of -0.
  const int samples = 2000;
  std::string gene_row, tf0_row, tf1_row;
  for (int k = 0; k < samples; ++k) {
    // Levels run from 0.5 to 2.0, and 1.5 times each is exact in six decimals, so a strength of
    // 1.5 fits every sample but the first. There the gene level is -0 and the residual 0.75, one
    // outlier that a sum of absolute errors tolerates.
    const double y0 = 0.5 + (k % 7) * 0.25;
    // The tiny negative falls on k = 1, 4, ..., 1999, which gives the 667 values in the expected
    // warning, sample 1 first.
    const char* y1 = k % 3 == 0 ? "-0" : k % 3 == 1 ? "-0.0000001" : "0";
    tf0_row += std::to_string(y0) + " ";
    tf1_row += std::string(y1) + " ";
    gene_row += (k == 0 ? std::string("-0") : std::to_string(1.5 * y0)) + " ";
  }
  TempDir dir;
  write_file(dir / "data.txt", "t\n1\nt\n2\nt\n" + std::to_string(samples) + "\nt\n" + gene_row + "\nt\n" + tf0_row +
                                   "\n" + tf1_row + "\n");
  const auto run = run_sorvik(dir.path(), {"data.txt", "-0"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The tiny negatives are written as zero, and said so.
  EXPECT_EQ(
      run.err,
      "sorvik: warning: 667 values are not zero but written as 0.000000 in the model's six decimals (first: TF 1, "
      "sample 1, -1e-07); the network is fitted as if they were zero\n");
  // TF 1 counts as zero throughout and the penalty is zero, so neither fixes its strength; the
  // 0.000000 is where the solver leaves it.
  EXPECT_EQ(read_file(dir / "TRN.dat"), "1.500000\t0.000000\t\n");
}

}  // namespace
