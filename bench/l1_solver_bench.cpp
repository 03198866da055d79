// l1_solver_bench: one gene's penalised L1 program solved by the dense primal
// tableau and by the bounded dual simplex (model/l1_program.hpp,
// lp/l1_dual.hpp), per-gene seconds at each size.
//
//   l1_solver_bench [--rows R,R,...] [--cols J,J,...] [--genes G] [--ratio X]
//                   [--tableau-rows N] [--seed S]
//
// Each program has an intercept (free) and J - 1 penalised TF columns of
// log-normal levels; the response follows three of them plus noise. The
// weight is X (default 0.2) times the program's lambda_max, and the
// response is first shifted by the free fit, as fit_study does. Both
// solvers see the same G programs per size (default 3); the tableau is run
// only up to N rows (default 4000), its memory growing as R x (2J + R).
// One line per size on standard output: rows, columns, per-gene seconds of
// each method, their ratio, the dual's growth over the previous row count
// at the same J, and the largest relative difference of the minima.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/random_source.hpp"
#include "model/l1_program.hpp"
#include "model/lambda_max.hpp"

namespace {

struct Options {
  std::vector<int> rows = {500, 1000, 2000, 4000, 16000};
  std::vector<int> cols = {30, 50, 200};
  int genes = 3;
  double ratio = 0.2;
  int tableau_rows = 4000;
  std::uint64_t seed = 1;
};

std::vector<int> int_list(const char* text) {
  std::vector<int> values;
  std::string item;
  for (const char* c = text;; ++c) {
    if (*c == ',' || *c == '\0') {
      values.push_back(std::atoi(item.c_str()));
      item.clear();
      if (*c == '\0') break;
    } else {
      item += *c;
    }
  }
  return values;
}

Options parse(int argc, char** argv) {
  Options options;
  for (int a = 1; a + 1 < argc; a += 2) {
    const std::string option = argv[a];
    const char* value = argv[a + 1];
    if (option == "--rows") options.rows = int_list(value);
    else if (option == "--cols") options.cols = int_list(value);
    else if (option == "--genes") options.genes = std::atoi(value);
    else if (option == "--ratio") options.ratio = std::atof(value);
    else if (option == "--tableau-rows") options.tableau_rows = std::atoi(value);
    else if (option == "--seed") options.seed = std::strtoull(value, nullptr, 10);
    else {
      std::fprintf(stderr, "l1_solver_bench: unknown option %s\n", option.c_str());
      std::exit(2);
    }
  }
  return options;
}

// One gene's program: the columns' storage, the shifted response and the
// penalised columns at the weight.
struct Gene {
  std::vector<std::vector<double>> values;
  std::vector<double> response;
  std::vector<model::ProgramColumn> columns;
};

Gene make_gene(int rows, int cols, double ratio, bench::RandomSource& random) {
  Gene gene;
  const auto r_count = static_cast<std::size_t>(rows);
  gene.values.assign(static_cast<std::size_t>(cols), std::vector<double>(r_count, 1.0));
  for (int j = 1; j < cols; ++j)
    for (double& v : gene.values[static_cast<std::size_t>(j)]) v = std::exp(random.normal(0, 0.5));
  gene.response.assign(r_count, 0.0);
  for (std::size_t r = 0; r < r_count; ++r) {
    double y = 0.5 + random.normal(0, 0.3);
    for (int d = 1; d <= std::min(3, cols - 1); ++d)
      y += (d % 2 ? 0.8 : -0.5) * gene.values[static_cast<std::size_t>(d)][r];
    gene.response[r] = y;
  }
  for (int j = 0; j < cols; ++j)
    gene.columns.push_back({gene.values[static_cast<std::size_t>(j)].data(), 1.0, j == 0 ? 0.0 : 1.0});
  model::ProgramWorkspace space;
  space.method = model::L1Method::dual;
  const model::LambdaMax limit = model::lambda_max(gene.response, gene.columns, space);
  for (model::ProgramColumn& column : gene.columns) column.penalty *= ratio * limit.value;
  const std::vector<double>& start = limit.free_fit.coefficients;
  for (std::size_t j = 0; j < start.size(); ++j)
    for (std::size_t r = 0; r < r_count; ++r) gene.response[r] -= gene.values[j][r] * start[j];
  return gene;
}

// Seconds per gene, and the minima.
double time_method(model::L1Method method, const std::vector<Gene>& genes, std::vector<double>& minima) {
  model::ProgramWorkspace space;
  space.method = method;
  model::ProgramSolution solution;
  minima.clear();
  const auto start = std::chrono::steady_clock::now();
  for (const Gene& gene : genes) {
    model::solve_l1_program(gene.response, gene.columns, space, solution);
    minima.push_back(solution.outcome == model::SolveOutcome::optimal ? solution.objective : NAN);
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count() / static_cast<double>(genes.size());
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  std::printf("%8s %6s %12s %12s %9s %8s %10s\n", "rows", "cols", "tableau_s", "dual_s", "speedup", "growth",
              "max_rel_diff");
  for (int cols : options.cols) {
    double previous = 0;
    int previous_rows = 0;
    for (int rows : options.rows) {
      bench::RandomSource random(options.seed * 1000003u + static_cast<std::uint64_t>(rows) * 211u +
                                 static_cast<std::uint64_t>(cols));
      std::vector<Gene> genes;
      for (int g = 0; g < options.genes; ++g) genes.push_back(make_gene(rows, cols, options.ratio, random));
      std::vector<double> dual_minima, tableau_minima;
      const double dual = time_method(model::L1Method::dual, genes, dual_minima);
      double tableau = NAN, difference = NAN;
      if (rows <= options.tableau_rows) {
        tableau = time_method(model::L1Method::tableau, genes, tableau_minima);
        difference = 0;
        for (std::size_t g = 0; g < genes.size(); ++g)
          difference = std::max(difference, std::fabs(dual_minima[g] - tableau_minima[g]) / tableau_minima[g]);
      }
      const double growth =
          previous > 0 ? std::pow(dual / previous, 1.0 / std::log2(double(rows) / previous_rows)) : NAN;
      std::printf("%8d %6d %12.5f %12.5f %9.1f %8.2f %10.2e\n", rows, cols, tableau, dual, tableau / dual, growth,
                  difference);
      std::fflush(stdout);
      previous = dual;
      previous_rows = rows;
    }
  }
  return 0;
}
