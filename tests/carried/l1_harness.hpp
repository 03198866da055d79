// Test helpers for L1: a system of equations, one call of L1 on a fresh
// tableau, and 1-based access to what the call left behind.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "quarn/carried/numlib/l1.hpp"

namespace l1_testing {

// m equations in n unknowns, coefficients row by row.
struct System {
  std::int32_t m;
  std::int32_t n;
  std::vector<double> a;  // a(i, j) at a[(i - 1) * n + (j - 1)]
  std::vector<double> b;

  double coefficient(std::int32_t i, std::int32_t j) const { return a[(i - 1) * n + (j - 1)]; }
};

struct L1Run {
  std::int32_t m;
  std::int32_t n;
  std::int32_t R;
  std::int32_t C;
  std::vector<double> T;
  std::vector<double> x;
  std::vector<double> e;

  double cell(std::int32_t i, std::int32_t j) const { return T[(i - 1) + (j - 1) * R]; }
  double minimum_sum() const { return cell(m + 1, n + 1); }
  double rank() const { return cell(m + 1, C); }
  double exit_code() const { return cell(R, n + 1); }
  double pivots() const { return cell(R, C); }
  double row_label(std::int32_t i) const { return cell(i, C); }
  double column_label(std::int32_t j) const { return cell(R, j); }
  double value(std::int32_t i) const { return cell(i, n + 1); }
  double cost(std::int32_t j) const { return cell(m + 1, j); }
};

// Calls L1 on a tableau with extra_rows and extra_cols beyond the normal
// m + 2 by n + 2. Every cell L1 does not read on entry, and x, e and w, start
// as a marker value, so that a cell used before it is written shows.
inline L1Run run_l1(const System& s, float tol = 1.0e-6f, std::int32_t extra_rows = 0, std::int32_t extra_cols = 0) {
  constexpr double marker = 1.0e5;
  L1Run run{s.m, s.n, s.m + 2 + extra_rows, s.n + 2 + extra_cols, {}, {}, {}};
  run.T.assign(static_cast<std::size_t>(run.R) * run.C, marker);
  for (std::int32_t i = 1; i <= s.m; ++i) {
    for (std::int32_t j = 1; j <= s.n; ++j) run.T[(i - 1) + (j - 1) * run.R] = s.coefficient(i, j);
  }
  run.x.assign(s.n, marker);
  run.e.assign(s.m, marker);
  std::vector<double> b = s.b;
  std::vector<std::int32_t> w(s.m, -7);
  quarn::L1(s.m, s.n, run.R, run.C, run.T.data(), b.data(), tol, run.x.data(), run.e.data(), w.data());
  return run;
}

inline std::string describe(const std::vector<double>& v) {
  std::ostringstream text;
  text.precision(17);
  for (double value : v) text << value << ' ';
  return text.str();
}

inline std::string describe(const System& s) {
  std::ostringstream text;
  text.precision(17);
  text << "m = " << s.m << ", n = " << s.n << "\n";
  for (std::int32_t i = 1; i <= s.m; ++i) {
    for (std::int32_t j = 1; j <= s.n; ++j) text << s.coefficient(i, j) << ' ';
    text << "| " << s.b[i - 1] << "\n";
  }
  return text.str();
}

}  // namespace l1_testing
