#include "support/l1_glpsol.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "support/test_support.hpp"

namespace testing_support {

namespace {

std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// " + c name" or " - |c| name": LP text takes no sign after an operator.
std::string term(double coefficient, const std::string& name) {
  std::string text = coefficient < 0 ? " - " : " + ";
  return text + number(std::fabs(coefficient)) + " " + name;
}

// "u3" for ('u', 3); built by appending, which GCC 12's -Wrestrict takes
// for what it is (a literal plus a temporary string draws a false warning).
std::string variable_name(char kind, std::size_t index) {
  std::string name(1, kind);
  name += std::to_string(index);
  return name;
}

// Columns are numbered by glpsol in the order they first appear: the
// objective lists u_j, v_j for every regressor first, so column 2j + 1 is
// u_j and 2j + 2 is v_j.
std::string lp_text(const L1Program& program) {
  std::ostringstream lp;
  lp << "Minimize\nobj:";
  for (std::size_t j = 0; j < program.x.size(); ++j)
    lp << " + " << number(program.penalty[j]) << " u" << j << " + " << number(program.penalty[j]) << " v" << j << "\n";
  for (std::size_t r = 0; r < program.y.size(); ++r) lp << " + p" << r << " + n" << r << "\n";
  lp << "Subject To\n";
  for (std::size_t r = 0; r < program.y.size(); ++r) {
    lp << "r" << r << ":";
    for (std::size_t j = 0; j < program.x.size(); ++j) {
      const double x = program.x[j][r];
      if (x != 0) lp << term(x, variable_name('u', j)) << term(-x, variable_name('v', j)) << "\n";
    }
    lp << " + p" << r << " - n" << r << " = " << number(program.y[r]) << "\n";
  }
  lp << "End\n";
  return lp.str();
}

}  // namespace

L1Solution glpsol_solve(const L1Program& program) {
  testing_support::TempDir dir;
  testing_support::write_file(dir / "gene.lp", lp_text(program));
  const auto run = testing_support::run_program("/usr/bin/glpsol", {"--lp", "gene.lp", "-w", "gene.sol"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  L1Solution solution;
  solution.strengths.assign(program.x.size(), 0.0);
  std::istringstream sol(testing_support::read_file(dir / "gene.sol"));
  std::string line;
  while (std::getline(sol, line)) {
    std::istringstream fields(line);
    std::string kind, status;
    if (line.rfind("s bas", 0) == 0) {
      int rows = 0, cols = 0;
      std::string primal, dual;
      fields >> kind >> status >> rows >> cols >> primal >> dual >> solution.minimum;
      EXPECT_EQ(primal + dual, "ff") << line;
    } else if (line.rfind("j ", 0) == 0) {
      std::size_t column = 0;
      double value = 0;
      fields >> kind >> column >> status >> value;
      const std::size_t j = (column - 1) / 2;
      if (j < program.x.size()) solution.strengths[j] += column % 2 == 1 ? value : -value;
    }
  }
  return solution;
}

double l1_objective(const L1Program& program, const std::vector<double>& strengths) {
  double total = 0;
  for (std::size_t r = 0; r < program.y.size(); ++r) {
    double fitted = 0;
    for (std::size_t j = 0; j < program.x.size(); ++j) fitted += program.x[j][r] * strengths[j];
    total += std::fabs(program.y[r] - fitted);
  }
  for (std::size_t j = 0; j < strengths.size(); ++j) total += program.penalty[j] * std::fabs(strengths[j]);
  return total;
}

}  // namespace testing_support
