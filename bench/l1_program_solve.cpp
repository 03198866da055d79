// l1_program_solve: one penalised L1 program read from standard input,
// solved by the method named on the command line, the solution on standard
// output; for comparisons with other solvers (tests/python).
//
//   l1_program_solve dual|tableau < PROGRAM
//
// PROGRAM is whitespace-separated numbers: R and J, the R response values,
// then per column its scale, its penalty and its R values. The output is
// three lines, each a word and numbers printed with 17 significant digits:
// "objective" and the minimum, "coefficients" and the J coefficients,
// "duals" and the R duals. Exit status 0 when the solve is optimal, 3 when
// it is not, 2 on a usage error, 1 on unreadable input.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "model/l1_program.hpp"

namespace {

void print_line(const char* word, const std::vector<double>& values) {
  std::printf("%s", word);
  for (double v : values) std::printf(" %.17g", v);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string method = argc == 2 ? argv[1] : "";
  if (method != "dual" && method != "tableau") {
    std::fprintf(stderr, "usage: l1_program_solve dual|tableau < PROGRAM\n");
    return 2;
  }
  std::size_t rows = 0, cols = 0;
  if (!(std::cin >> rows >> cols)) return 1;
  std::vector<double> response(rows);
  for (double& y : response)
    if (!(std::cin >> y)) return 1;
  std::vector<std::vector<double>> values(cols, std::vector<double>(rows));
  std::vector<model::ProgramColumn> columns(cols);
  for (std::size_t j = 0; j < cols; ++j) {
    if (!(std::cin >> columns[j].scale >> columns[j].penalty)) return 1;
    for (double& v : values[j])
      if (!(std::cin >> v)) return 1;
    columns[j].values = values[j].data();
  }
  model::ProgramWorkspace workspace;
  workspace.method = method == "dual" ? model::L1Method::dual : model::L1Method::tableau;
  model::ProgramSolution solution;
  model::solve_l1_program(response, columns, workspace, solution);
  print_line("objective", {solution.objective});
  print_line("coefficients", solution.coefficients);
  print_line("duals", solution.duals);
  return solution.outcome == model::SolveOutcome::optimal ? 0 : 3;
}
