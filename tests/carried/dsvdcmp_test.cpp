#include "quarn/carried/numlib/dsvdcmp.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "quarn/carried/numlib/dpythag.hpp"

namespace {

using quarn::dsvdcmp;
using quarn::SvdStatus;

// Fills every cell the routine must not touch.
constexpr double kSentinel = -12345.25;

// One call's arrays, column by column with room beyond the m x n block, all
// cells preset to the sentinel.
struct SvdArrays {
  int m, n, row_capacity, col_capacity;
  std::vector<double> a, w, v;

  SvdArrays(int rows, int cols, int spare_rows = 2, int spare_cols = 3)
      : m(rows),
        n(cols),
        row_capacity(rows + spare_rows),
        col_capacity(cols + spare_cols),
        a(static_cast<std::size_t>(row_capacity) * col_capacity, kSentinel),
        w(col_capacity, kSentinel),
        v(static_cast<std::size_t>(col_capacity) * col_capacity, kSentinel) {}

  double& A(int i, int j) { return a[static_cast<std::size_t>(j - 1) * row_capacity + (i - 1)]; }
  double& V(int i, int j) { return v[static_cast<std::size_t>(j - 1) * col_capacity + (i - 1)]; }
  double& W(int i) { return w[i - 1]; }

  SvdStatus run() { return dsvdcmp(a.data(), m, n, row_capacity, col_capacity, w.data(), v.data()); }

  // Counts the cells outside the blocks that no longer hold the sentinel.
  int touched_outside() {
    int touched = 0;
    for (int j = 1; j <= col_capacity; ++j)
      for (int i = 1; i <= row_capacity; ++i)
        if ((i > m || j > n) && A(i, j) != kSentinel) ++touched;
    for (int i = n + 1; i <= col_capacity; ++i) touched += W(i) != kSentinel;
    for (int j = 1; j <= col_capacity; ++j)
      for (int i = 1; i <= col_capacity; ++i)
        if ((i > n || j > n) && V(i, j) != kSentinel) ++touched;
    return touched;
  }
};

using Matrix = std::vector<std::vector<double>>;  // row by row, for readable cases

void load(SvdArrays& s, const Matrix& rows) {
  for (int i = 1; i <= s.m; ++i)
    for (int j = 1; j <= s.n; ++j) s.A(i, j) = rows[i - 1][j - 1];
}

struct SmallCase {
  const char* name;
  Matrix a;
  int n;
  std::vector<double> w;  // expected
  Matrix u, v;            // expected, row by row
};

TEST(Dsvdcmp, SmallCases) {
  // clang-format off
  const SmallCase cases[] = {
      {"1 x 1", {{2}}, 1, {2}, {{-1}}, {{-1}}},
      {"all zero 3 x 2", {{0, 0}, {0, 0}, {0, 0}}, 2, {0, 0}, {{1, 0}, {0, 1}, {0, 0}}, {{1, 0}, {0, 1}}},
      {"diagonal 3, 4", {{3, 0}, {0, 4}}, 2, {3, 4}, {{-1, 0}, {0, -1}}, {{-1, 0}, {0, -1}}},
      {"no rows", {}, 3, {0, 0, 0}, {}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
  };
  // clang-format on
  for (const SmallCase& t : cases) {
    SCOPED_TRACE(t.name);
    SvdArrays s(static_cast<int>(t.a.size()), t.n);
    load(s, t.a);
    ASSERT_EQ(s.run(), SvdStatus::converged);
    for (int j = 1; j <= s.n; ++j) {
      EXPECT_DOUBLE_EQ(s.W(j), t.w[j - 1]) << "w(" << j << ")";
      for (int i = 1; i <= s.m; ++i) EXPECT_DOUBLE_EQ(s.A(i, j), t.u[i - 1][j - 1]) << "U(" << i << ", " << j << ")";
      for (int i = 1; i <= s.n; ++i) EXPECT_DOUBLE_EQ(s.V(i, j), t.v[i - 1][j - 1]) << "V(" << i << ", " << j << ")";
    }
    EXPECT_EQ(s.touched_outside(), 0);
  }
}

// Singular values at most `ulps` units of roundoff of the norm count as zero.
// The iteration leaves such a value (for example one of the n - m of a wide
// matrix) at exactly 0 or at a negligible remainder.
bool negligible(double value, double norm, double ulps) { return value <= ulps * DBL_EPSILON * norm; }

int count_negligible(SvdArrays& s, double ulps = 300.0) {
  const double norm = *std::max_element(s.w.begin(), s.w.begin() + s.n);
  return static_cast<int>(
      std::count_if(s.w.begin(), s.w.begin() + s.n, [&](double x) { return negligible(x, norm, ulps); }));
}

// Checks A = U diag(w) V^T, w >= 0 and V^T V = I to `ulps` units of
// roundoff (of the norm, for A), and the orthogonality of U: for m >= n its
// n columns are orthonormal; for m < n its rows are, and with
// `zero_columns` each column is a unit or a zero one, the n - m zero ones
// belonging to negligible singular values. (A badly scaled wide matrix
// leaves in those columns a residue of roundoff over its smallest singular
// values, so there the columns are not checked.)
void expect_decomposition(const Matrix& rows, SvdArrays& s, bool zero_columns = true, double ulps = 300.0) {
  const int m = s.m;
  const int n = s.n;
  const double norm = *std::max_element(s.w.begin(), s.w.begin() + n);
  const double tolerance = ulps * DBL_EPSILON * std::max(norm, DBL_MIN);
  const double unit_tolerance = ulps * DBL_EPSILON;
  for (int j = 1; j <= n; ++j) ASSERT_GE(s.W(j), 0.0) << "w(" << j << ")";

  double worst = 0.0;
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= n; ++j) {
      double sum = 0.0;
      for (int k = 1; k <= n; ++k) {
        if (s.W(k) != 0.0) sum += s.A(i, k) * s.W(k) * s.V(j, k);
      }
      worst = std::max(worst, std::fabs(sum - rows[i - 1][j - 1]));
    }
  }
  EXPECT_LE(worst, tolerance) << "reconstruction, norm " << norm;

  if (m < n) {
    for (int i = 1; i <= m; ++i) {
      for (int k = i; k <= m; ++k) {
        double dot = 0.0;
        for (int j = 1; j <= n; ++j) dot += s.A(i, j) * s.A(k, j);
        ASSERT_LE(std::fabs(dot - (i == k ? 1.0 : 0.0)), unit_tolerance) << "U rows " << i << " and " << k;
      }
    }
  }
  if (m >= n || zero_columns) {
    int unit_columns = 0;
    for (int p = 1; p <= n; ++p) {
      for (int q = p; q <= n; ++q) {
        double dot = 0.0;
        for (int i = 1; i <= m; ++i) dot += s.A(i, p) * s.A(i, q);
        if (q != p) {
          ASSERT_LE(std::fabs(dot), unit_tolerance) << "U columns " << p << " and " << q;
        } else if (std::fabs(dot - 1.0) <= unit_tolerance) {
          ++unit_columns;
        } else {
          ASSERT_LE(dot, unit_tolerance) << "U column " << p << " neither unit nor zero";
          ASSERT_TRUE(negligible(s.W(p), norm, ulps)) << "zero U column " << p << " of w " << s.W(p);
        }
      }
    }
    EXPECT_EQ(unit_columns, std::min(m, n));
  }

  // V^T V costs n^3: for wide matrices only the columns of non-zero values
  // are checked, against every column.
  double worst_v = 0.0;
  for (int p = 1; p <= n; ++p) {
    if (n > 200 && negligible(s.W(p), norm, ulps)) continue;
    for (int q = 1; q <= n; ++q) {
      double dot = 0.0;
      for (int i = 1; i <= n; ++i) dot += s.V(i, p) * s.V(i, q);
      worst_v = std::max(worst_v, std::fabs(dot - (p == q ? 1.0 : 0.0)));
    }
  }
  EXPECT_LE(worst_v, unit_tolerance) << "V^T V";
  EXPECT_EQ(s.touched_outside(), 0);
}

enum class Kind { plain, rank_deficient, rows_badly_scaled, columns_badly_scaled };

Matrix random_matrix(std::mt19937_64& rng, int m, int n, Kind kind) {
  std::normal_distribution<double> normal;
  Matrix rows(m, std::vector<double>(n));
  if (kind == Kind::rank_deficient) {
    const int rank = std::max(1, std::min(m, n) / 2);
    Matrix left(m, std::vector<double>(rank)), right(rank, std::vector<double>(n));
    for (auto& row : left)
      for (double& x : row) x = normal(rng);
    for (auto& row : right)
      for (double& x : row) x = normal(rng);
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < rank; ++k) rows[i][j] += left[i][k] * right[k][j];
    return rows;
  }
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) {
      double x = normal(rng);
      if (kind == Kind::rows_badly_scaled) x *= std::pow(10.0, (i % 13) - 6);
      if (kind == Kind::columns_badly_scaled) x *= std::pow(10.0, 2 * (j % 7) - 6);
      rows[i][j] = x;
    }
  }
  return rows;
}

TEST(Dsvdcmp, RandomMatricesOfManyShapes) {
  struct Shape {
    int m, n;
    Kind kind;
  };
  // clang-format off
  const Shape shapes[] = {
      {6, 4, Kind::plain},           {5, 5, Kind::plain},
      {3, 7, Kind::plain},           {1, 6, Kind::plain},
      {7, 1, Kind::plain},           {2, 2, Kind::plain},
      {40, 25, Kind::plain},         {25, 40, Kind::plain},
      {30, 30, Kind::plain},         {10, 8, Kind::rank_deficient},
      {8, 8, Kind::rank_deficient},  {6, 11, Kind::rank_deficient},
      {13, 6, Kind::rows_badly_scaled}, {6, 13, Kind::rows_badly_scaled},
      {9, 7, Kind::columns_badly_scaled}, {7, 9, Kind::columns_badly_scaled},
  };
  // clang-format on
  std::mt19937_64 rng(5);
  for (const Shape& shape : shapes) {
    for (int trial = 0; trial < 5; ++trial) {
      SCOPED_TRACE(testing::Message() << shape.m << " x " << shape.n << ", kind " << static_cast<int>(shape.kind)
                                      << ", trial " << trial);
      const Matrix rows = random_matrix(rng, shape.m, shape.n, shape.kind);
      SvdArrays s(shape.m, shape.n);
      load(s, rows);
      ASSERT_EQ(s.run(), SvdStatus::converged);
      expect_decomposition(rows, s, shape.kind == Kind::plain || shape.kind == Kind::rank_deficient);
      if (shape.m < shape.n) {
        EXPECT_GE(count_negligible(s), shape.n - shape.m);
      }
    }
  }
}

// More columns than the 2,000 a fixed work vector would hold.
TEST(Dsvdcmp, WideMatrixBeyondTwoThousandColumns) {
  std::mt19937_64 rng(11);
  const int m = 2;
  const int n = 2100;
  const Matrix rows = random_matrix(rng, m, n, Kind::plain);
  SvdArrays s(m, n, 0, 0);
  load(s, rows);
  ASSERT_EQ(s.run(), SvdStatus::converged);
  EXPECT_EQ(count_negligible(s), n - m);
  expect_decomposition(rows, s);
}

TEST(Dsvdcmp, CallsOutsideTheCapacitiesAreRefusedUntouched) {
  struct Call {
    int m, n, row_capacity, col_capacity;
  };
  for (const Call call : {Call{-1, 2, 3, 3}, Call{2, -1, 3, 3}, Call{4, 2, 3, 3}, Call{2, 4, 3, 3}}) {
    SCOPED_TRACE(testing::Message() << call.m << " x " << call.n << " in " << call.row_capacity << " x "
                                    << call.col_capacity);
    std::vector<double> a(9, kSentinel), w(3, kSentinel), v(9, kSentinel);
    testing::internal::CaptureStderr();
    EXPECT_EQ(dsvdcmp(a.data(), call.m, call.n, call.row_capacity, call.col_capacity, w.data(), v.data()),
              SvdStatus::refused);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("dsvdcmp: call refused"), std::string::npos);
    const auto untouched = [](const std::vector<double>& x) {
      return std::all_of(x.begin(), x.end(), [](double e) { return e == kSentinel; });
    };
    EXPECT_TRUE(untouched(a) && untouched(w) && untouched(v));
  }
}

// A matrix of NaNs never converges: every value but the first holds the
// console pause on its 30th pass. The call runs in a child process with
// standard input at end of file, so the pause must end by itself.
TEST(Dsvdcmp, NoConvergencePausesAndCarriesOn) {
  int out_pipe[2];
  ASSERT_EQ(pipe(out_pipe), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(60);  // a pause that hangs fails the test instead of blocking it
    const int null_input = open("/dev/null", O_RDONLY);
    dup2(null_input, STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    close(out_pipe[0]);
    SvdArrays s(3, 3);
    std::fill(s.a.begin(), s.a.end(), std::numeric_limits<double>::quiet_NaN());
    const SvdStatus status = s.run();
    std::fflush(stdout);
    _exit(status == SvdStatus::not_converged ? 0 : 1);
  }
  close(out_pipe[1]);
  std::string out;
  char buffer[512];
  for (ssize_t got; (got = read(out_pipe[0], buffer, sizeof buffer)) > 0;) out.append(buffer, got);
  close(out_pipe[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "status was not not_converged";
  EXPECT_EQ(out, " no convergence in svdcmp\n no convergence in svdcmp\n");
}

TEST(Dpythag, Values) {
  struct Case {
    double a, b, expected;
  };
  // clang-format off
  const Case cases[] = {
      {3, 4, 5},
      {-4, 3, 5},
      {0, 0, 0},
      {0, -7, 7},
      {5, 0, 5},
      {1e300, 1e300, 1.4142135623730951e300},    // a^2 would overflow
      {1e-300, -1e-300, 1.4142135623730951e-300},  // a^2 would underflow
      {1e200, 1, 1e200},
  };
  // clang-format on
  for (const Case& t : cases) {
    EXPECT_DOUBLE_EQ(quarn::dpythag(t.a, t.b), t.expected) << "dpythag(" << t.a << ", " << t.b << ")";
  }
}

}  // namespace
