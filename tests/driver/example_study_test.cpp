// The shipped example study: quarn recovers the network it was made from.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::TempDir;

// The strengths of known_network.txt, row by row after its three header lines.
std::vector<std::vector<double>> known_network() {
  std::istringstream in(read_file(fs::path(EXAMPLES_DIR) / "quarn" / "known_network.txt"));
  std::string line;
  for (int n = 0; n < 3; ++n) std::getline(in, line);
  std::vector<std::vector<double>> rows;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string gene;
    fields >> gene;
    std::vector<double> row;
    for (double a = 0; fields >> a;) row.push_back(a);
    rows.push_back(row);
  }
  return rows;
}

TEST(ExampleStudy, RecoversTheKnownNetwork) {
  TempDir dir;
  fs::copy_file(fs::path(EXAMPLES_DIR) / "quarn" / "input.txt", dir / "input.txt");
  const auto run = run_program(QUARN_BIN, {}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const auto known = known_network();
  ASSERT_EQ(known.size(), 5u);

  // TRN.dat: one line per gene, one 25-character field per TF.
  std::istringstream file(read_file(dir / "TRN.dat"));
  std::string line;
  for (std::size_t i = 0; i < known.size(); ++i) {
    ASSERT_TRUE(std::getline(file, line));
    ASSERT_EQ(line.size(), 3 * 25 + 1u);  // the carriage return stays on the line
    for (std::size_t j = 0; j < 3; ++j) {
      const double found = std::stod(line.substr(25 * j, 25));
      const double truth = known[i][j];
      if (truth == 0) {
        EXPECT_LT(std::fabs(found), 0.01) << "gene " << i + 1 << ", TF " << j + 1;
      } else {
        EXPECT_NEAR(found, truth, 0.05 * std::fabs(truth)) << "gene " << i + 1 << ", TF " << j + 1;
      }
    }
  }
}

}  // namespace
