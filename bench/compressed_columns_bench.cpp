// One gene's program solved by the bounded dual simplex with its penalised
// columns held dense and held compressed, per share of non-zero levels: the
// time of each and their ratio, the figures behind model::kCompressedShare.
//
//   compressed_columns_bench [ROWS [COLUMNS [REPEATS]]]     (default 20000 50 3)
//
// Levels in quarter steps kept with the share's chance, a response that
// follows two of them where they are on, a free intercept, the weight a
// tenth of the largest |x_j' sign(y)|. Prints one line per share.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "lp/l1_dual.hpp"

namespace {

struct Program {
  std::vector<double> response;
  std::vector<std::vector<double>> dense;
  std::vector<std::vector<double>> nonzero_values;
  std::vector<std::vector<std::uint32_t>> nonzero_rows;
  double weight = 0;
};

Program generate(std::size_t rows, std::size_t cols, double share) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> quarter(1, 16);
  Program p;
  p.dense.assign(cols + 1, std::vector<double>(rows, 0.0));
  for (std::size_t j = 0; j < cols; ++j)
    for (std::size_t r = 0; r < rows; ++r)
      if (unit(random) < share) p.dense[j][r] = 0.25 * quarter(random);
  std::fill(p.dense[cols].begin(), p.dense[cols].end(), 1.0);
  p.response.assign(rows, 0.0);
  for (std::size_t r = 0; r < rows; ++r) {
    const double on = 1.5 * p.dense[0][r] - 0.75 * p.dense[1][r];
    if (on != 0 && unit(random) < 0.8) p.response[r] = on + 0.25 * (quarter(random) - 8);
  }
  p.nonzero_values.resize(cols);
  p.nonzero_rows.resize(cols);
  double largest = 0;
  for (std::size_t j = 0; j < cols; ++j) {
    double sum = 0;
    for (std::size_t r = 0; r < rows; ++r) {
      sum += (p.response[r] > 0 ? 1.0 : p.response[r] < 0 ? -1.0 : 0.0) * p.dense[j][r];
      if (p.dense[j][r] == 0) continue;
      p.nonzero_values[j].push_back(p.dense[j][r]);
      p.nonzero_rows[j].push_back(static_cast<std::uint32_t>(r));
    }
    largest = std::max(largest, std::fabs(sum));
  }
  p.weight = 0.1 * largest;
  return p;
}

std::vector<lp::L1Column> columns_of(const Program& p, bool compressed) {
  static const std::uint32_t no_rows = 0;
  std::vector<lp::L1Column> columns;
  for (std::size_t j = 0; j < p.dense.size(); ++j) {
    const bool penalised = j + 1 < p.dense.size();
    lp::L1Column column{p.dense[j].data(), 1.0, penalised ? p.weight : 0.0};
    if (compressed && penalised) {
      column.values = p.nonzero_values[j].data();
      column.rows = p.nonzero_rows[j].empty() ? &no_rows : p.nonzero_rows[j].data();
      column.nonzeros = p.nonzero_values[j].size();
    }
    columns.push_back(column);
  }
  return columns;
}

// The fastest of `repeats` solves, in seconds, and the solution of the last.
double timed(const Program& p, bool compressed, int repeats, lp::L1DualSolution& solution) {
  double best = INFINITY;
  for (int k = 0; k < repeats; ++k) {
    lp::L1DualSolver solver;
    const auto start = std::chrono::steady_clock::now();
    solver.solve(p.response, columns_of(p, compressed), solution);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20000;
  const std::size_t cols = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 50;
  const int repeats = argc > 3 ? std::atoi(argv[3]) : 3;
  std::printf("%zu rows x %zu penalised columns and an intercept; best of %d\n", rows, cols, repeats);
  std::printf("share  exchanges  dense s   compressed s  compressed / dense  objectives agree\n");
  for (double share : {0.02, 0.05, 0.1, 0.2, 0.25, 0.3, 0.4, 0.5, 0.7}) {
    const Program p = generate(rows, cols, share);
    lp::L1DualSolution dense, compressed;
    const double dense_seconds = timed(p, false, repeats, dense);
    const double compressed_seconds = timed(p, true, repeats, compressed);
    const bool agree = std::fabs(dense.objective - compressed.objective) <= 1e-9 * std::max(1.0, dense.objective);
    std::printf("%5.2f  %9lld  %8.4f  %12.4f  %18.2f  %s\n", share, static_cast<long long>(dense.exchanges),
                dense_seconds, compressed_seconds, compressed_seconds / dense_seconds, agree ? "yes" : "NO");
  }
  return 0;
}
