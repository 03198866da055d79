// Micro-benchmark of the simplex exchange simp3 (single precision).
//
// Two kinds of tableau, column by column as the solver holds them:
//  - dense: every entry drawn uniformly from [-1, -0.1] u [0.1, 1], of
//    rows x columns constraint rows and variables;
//  - quarn-like: the tableau quarn assembles for a synthetic problem of
//    genes x TFs x intervals (bench/synthetic_problem.hpp), with the phase-one
//    row m + 2 filled with the negated column sums of the constraint rows, as
//    at the start of phase one. Its pivot column of a gene's strength variable
//    is non-zero only in that gene's rows and rows 1 and m + 2.
// Each iteration is one exchange over rows 1..m + 2 and every column, always
// at the same position, so that pairs of exchanges bring the tableau back
// (up to rounding) and the values stay bounded however long it runs.
// "entries" counts the tableau entries one exchange covers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/quarn_lp_file.hpp"
#include "bench/random_source.hpp"
#include "bench/synthetic_problem.hpp"
#include "lp/simplex.hpp"
#include "support/fitting_program.hpp"

namespace {

struct BenchTableau {
  std::int32_t m = 0;  // constraint rows
  std::int32_t n = 0;  // variables
  std::int32_t row_capacity = 0;
  std::int32_t col_capacity = 0;
  std::vector<float> entries;
  std::int32_t pivot_row = 0;  // constraint number: tableau row pivot_row + 1
  std::int32_t pivot_col = 0;  // variable number: tableau column pivot_col + 1

  BenchTableau(std::int32_t rows, std::int32_t vars)
      : m(rows),
        n(vars),
        row_capacity(rows + 2),
        col_capacity(vars + 1),
        entries(static_cast<std::size_t>(rows + 2) * static_cast<std::size_t>(vars + 1), 0.0f) {}

  // T(r, c), both from 1.
  float& at(std::int32_t r, std::int32_t c) {
    return entries[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(row_capacity) + (r - 1)];
  }
};

BenchTableau dense_tableau(std::int32_t rows, std::int32_t vars) {
  bench::RandomSource random(20261222);
  BenchTableau t(rows, vars);
  for (std::int32_t c = 1; c <= vars + 1; ++c) {
    for (std::int32_t r = 1; r <= rows + 2; ++r) {
      const double magnitude = random.uniform(0.1, 1.0);
      t.at(r, c) = static_cast<float>(random.uniform() < 0.5 ? -magnitude : magnitude);
    }
  }
  t.pivot_row = rows / 2 + 1;
  t.pivot_col = vars / 2 + 1;
  t.at(t.pivot_row + 1, t.pivot_col + 1) = -2.0f;
  return t;
}

// The tableau quarn fills for its program (support/fitting_program.hpp):
// objective row, one equality row per (data set, gene, interval) with
// negated coefficients and a non-negative right-hand side.
BenchTableau quarn_like_tableau(int genes, int tfs, int intervals) {
  const bench::Network network = bench::random_network(genes, tfs, 1);
  const auto courses = bench::random_time_courses(network, intervals, 1);
  const fitting::FittingProgram program = bench::fitting_program(0.5, courses);
  const std::int32_t m = program.constraint_count();
  const std::int32_t n = program.variable_count();
  BenchTableau t(m, n);
  fitting::fill_tableau(program, t.entries.data(), t.row_capacity);
  // Phase one's work row: minus the sum of the constraint rows.
  for (std::int32_t col = 1; col <= n + 1; ++col) {
    float sum = 0.0f;
    for (std::int32_t r = 2; r <= m + 1; ++r) sum = sum + t.at(r, col);
    t.at(m + 2, col) = -sum;
  }
  // Gene 1's first constraint and its strength variable for TF 1.
  t.pivot_row = 1;
  t.pivot_col = program.u(1, 1);
  return t;
}

void run_exchanges(benchmark::State& state, BenchTableau& t) {
  for (auto _ : state) {
    lp::simp3(t.entries.data(), t.row_capacity, t.col_capacity, t.m + 1, t.n, t.pivot_row, t.pivot_col);
    benchmark::DoNotOptimize(t.entries.data());
    benchmark::ClobberMemory();
  }
  const double entries = static_cast<double>(t.m + 2) * static_cast<double>(t.n + 1);
  state.counters["entries"] = entries;
  state.counters["entries/s"] = benchmark::Counter(entries, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ExchangeDense(benchmark::State& state) {
  BenchTableau t = dense_tableau(static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1)));
  run_exchanges(state, t);
}

void BM_ExchangeQuarnLike(benchmark::State& state) {
  BenchTableau t = quarn_like_tableau(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                      static_cast<int>(state.range(2)));
  run_exchanges(state, t);
}

}  // namespace

// rows x variables
BENCHMARK(BM_ExchangeDense)->Args({100, 300})->Args({500, 1500})->Args({1000, 3000})->Unit(benchmark::kMicrosecond);
// genes x TFs x intervals
BENCHMARK(BM_ExchangeQuarnLike)
    ->Args({10, 5, 10})
    ->Args({10, 50, 100})
    ->Args({30, 50, 49})
    ->Args({100, 50, 49})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
