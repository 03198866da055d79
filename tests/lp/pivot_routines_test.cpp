// simp1 (entering column), simp2 (ratio test) and simp3 (exchange) on small
// tableaus built by hand, and simp3 against a plain row-by-row exchange on
// random tableaus, dense and sparse, compared to the bit up to the sign of
// zeros.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "lp/detail/exchange.hpp"
#include "support/tableau_builder.hpp"

namespace {

using simplex_testing::same_bits;
using simplex_testing::same_up_to_zero_sign;
using simplex_testing::Tableau;

// ---------------------------------------------------------------- simp1

struct Simp1Case {
  const char* name;
  std::vector<float> row;  // entries of the searched row for column indices 1..5
  std::vector<std::int32_t> list;
  std::int32_t abs_mode;
  std::int32_t expected_col;
  float expected_value;
};

TEST(Simp1, PicksLargestEntryOfTheSearchedRow) {
  // clang-format off
  const Simp1Case cases[] = {
      {"one entry is taken whatever its value", {1, 2, 3, -8, 4}, {4}, 0, 4, -8},
      {"equal maxima: the earlier list entry", {3, 5, 5, 0, 0}, {1, 2, 3}, 0, 2, 5},
      {"list order decides, not column order", {5, 5, 3, 0, 0}, {3, 2, 1}, 0, 2, 5},
      {"only listed columns are searched", {1, 9, 2, 0, 0}, {1, 3}, 0, 3, 2},
      {"all negative: the one nearest zero", {-3, -1, -2, 0, 0}, {1, 2, 3}, 0, 2, -1},
      {"signed mode ignores magnitude", {5, -6, 0, 0, 0}, {1, 2}, 0, 1, 5},
      {"magnitude mode returns the signed entry", {5, -6, 0, 0, 0}, {1, 2}, 1, 2, -6},
      {"magnitude tie: the earlier list entry", {0, 0, 0, 5, -5}, {5, 4}, 1, 5, -5},
      {"an empty list reports no column", {1, 2, 3, 4, 5}, {}, 0, 0, 0},
  };
  // clang-format on
  constexpr std::int32_t kMm = 2;  // searched row is tableau row 3
  for (const Simp1Case& tc : cases) {
    // Rows around the searched one hold larger values that must not count.
    Tableau<float> t(5, 6, 100.0f);
    for (std::int32_t k = 1; k <= 5; ++k) t(kMm + 1, k + 1) = tc.row[k - 1];
    std::int32_t col = -1;
    float value = -999.0f;
    lp::simp1(t.data.data(), t.row_capacity, t.col_capacity, kMm, tc.list.data(),
              static_cast<std::int32_t>(tc.list.size()), tc.abs_mode, col, value);
    EXPECT_EQ(col, tc.expected_col) << tc.name;
    EXPECT_EQ(value, tc.expected_value) << tc.name;
  }
}

// ---------------------------------------------------------------- simp2

struct Simp2Case {
  const char* name;
  // One entry per constraint row: T(i+1, 1..4), that is the constant and the
  // column indices 1..3; the pivot column index is 2.
  std::vector<std::vector<float>> rows;
  std::int32_t expected_row;  // 0: no row limits the step
  float expected_ratio;       // checked when a row is found
};

constexpr std::int32_t kSimp2Col = 2;
constexpr float kUntouched = -12345.0f;

template <typename Real>
void run_simp2(const Simp2Case& tc, std::int32_t& pivot_row, Real& ratio) {
  const auto m = static_cast<std::int32_t>(tc.rows.size());
  Tableau<Real> t(m + 2, 4, 0);
  std::vector<std::int32_t> list;
  for (std::int32_t i = 1; i <= m; ++i) {
    list.push_back(i);
    for (std::int32_t c = 1; c <= 4; ++c) t(i + 1, c) = tc.rows[i - 1][c - 1];
  }
  // Row 1 and the work row must not take part in the test.
  t(1, kSimp2Col + 1) = -1;
  t(m + 2, kSimp2Col + 1) = -1;
  pivot_row = -1;
  ratio = kUntouched;
  lp::simp2(t.data.data(), m, 3, t.row_capacity, t.col_capacity, list.data(), m, kSimp2Col, pivot_row, ratio);
}

TEST(Simp2, FindsTheLimitingRow) {
  const float just_below = std::nextafter(-1.0e-6f, -1.0f);
  // clang-format off
  const Simp2Case cases[] = {
      {"no entry below -1.0e-6", {{1, 0, 0, 0}, {1, 0, 0.5f, 0}, {1, 0, -1.0e-6f, 0}, {1, 0, -5.0e-7f, 0}}, 0, 0},
      {"an entry just below -1.0e-6 qualifies", {{1, 0, -1.0e-6f, 0}, {2, 0, just_below, 0}}, 2, -2 / just_below},
      {"the smallest ratio wins", {{4, 0, -2, 0}, {3, 0, -3, 0}, {10, 0, -1, 0}}, 2, 1},
      {"a degenerate row beats positive ratios", {{4, 0, -1, 0}, {0, 0, -5, 0}, {0.5f, 0, -1, 0}}, 2, 0},
      // Ties: equal ratios in column 1, then the ratios over the column
      // indices 1..3 at the first difference.
      {"tie: the later row is smaller at column 1", {{2, -1, -2, 4}, {1, -1, -1, 1}}, 2, 1},
      {"tie: the earlier row is smaller at column 1", {{1, -1, -1, 1}, {2, -1, -2, 4}}, 1, 1},
      {"tie decided at column 3", {{2, -2, -2, 4}, {1, -1, -1, 1}}, 2, 1},
      {"tie over identical ratios keeps the earlier row", {{1, -1, -1, 1}, {2, -2, -2, 2}}, 1, 1},
      // Row 3 would beat row 1 but not row 2, the current pivot row.
      {"tie: a later row is compared with the current pivot row",
       {{3, 0, -3, 3}, {1, 0, -1, 0.5f}, {2, 0, -2, 1.5f}},
       2,
       1},
      // 0.1f / 1 and 0.3f / 3 are the same float (not the same double): the
      // tie rule decides, and row 2's ratio at column 1 (0) is smaller.
      {"ratios are compared as rounded floats", {{0.1f, 3, -1, 0}, {0.3f, 0, -3, 0}}, 2, 0.1f},
  };
  // clang-format on
  for (const Simp2Case& tc : cases) {
    std::int32_t pivot_row = 0;
    float ratio = 0;
    run_simp2(tc, pivot_row, ratio);
    EXPECT_EQ(pivot_row, tc.expected_row) << tc.name;
    EXPECT_EQ(ratio, tc.expected_row == 0 ? kUntouched : tc.expected_ratio) << tc.name;
  }
}

TEST(Simp2, DoubleRatiosAreFormedInDouble) {
  // The float tie above is no tie in double: row 1's ratio is smaller.
  const Simp2Case tc{"", {{0.1f, 3, -1, 0}, {0.3f, 0, -3, 0}}, 1, 0};
  std::int32_t pivot_row = 0;
  double ratio = 0;
  run_simp2(tc, pivot_row, ratio);
  EXPECT_EQ(pivot_row, 1);
  EXPECT_EQ(ratio, static_cast<double>(0.1f));
}

// ---------------------------------------------------------------- simp3

TEST(Simp3, ExchangesOnAHandComputedTableau) {
  // Rows 1..3 and columns 1..3 take part (last_row 2, last_col 2); pivot at
  // row index 1, column index 1, i.e. T(2, 2) = -2. Row 4 and column 4 lie
  // outside the range and keep their values.
  Tableau<float> t(4, 4);
  const float in[4][4] = {{1, 4, 6, 9}, {8, -2, 2, 9}, {3, 2, -4, 9}, {5, 7, 11, 9}};
  for (std::int32_t r = 1; r <= 4; ++r)
    for (std::int32_t c = 1; c <= 4; ++c) t(r, c) = in[r - 1][c - 1];
  lp::simp3(t.data.data(), t.row_capacity, t.col_capacity, 2, 2, 1, 1);
  // Pivot: reciprocal. Pivot row: old / old pivot, sign reversed. Pivot
  // column: old / old pivot. Others: T(r, c) - T(2, c) * new T(r, 2).
  const float expected[4][4] = {{17, -2, 10, 9}, {4, -0.5f, 1, 9}, {11, -1, -2, 9}, {5, 7, 11, 9}};
  for (std::int32_t r = 1; r <= 4; ++r)
    for (std::int32_t c = 1; c <= 4; ++c) EXPECT_EQ(t(r, c), expected[r - 1][c - 1]) << "T(" << r << ", " << c << ")";
}

// The exchange as stated row by row: scale the row's pivot-column entry, then
// update the row's other entries from it; then the pivot row; then the pivot.
template <typename Real>
void row_order_exchange(Tableau<Real>& t, std::int32_t last_row, std::int32_t last_col, std::int32_t ip,
                        std::int32_t kp) {
  const Real piv = Real(1) / t(ip + 1, kp + 1);
  for (std::int32_t r = 1; r <= last_row + 1; ++r) {
    if (r == ip + 1) continue;
    t(r, kp + 1) = t(r, kp + 1) * piv;
    for (std::int32_t c = 1; c <= last_col + 1; ++c)
      if (c != kp + 1) t(r, c) = t(r, c) - t(ip + 1, c) * t(r, kp + 1);
  }
  for (std::int32_t c = 1; c <= last_col + 1; ++c)
    if (c != kp + 1) t(ip + 1, c) = -t(ip + 1, c) * piv;
  t(ip + 1, kp + 1) = piv;
}

// A random entry: values over several orders of magnitude, or an exact zero
// of either sign with probability zero_share / 8, so that both sparse
// tableaus (where the exchange skips most entries) and signed-zero results
// are compared.
template <typename Real>
Real random_entry(std::mt19937& gen, std::uint32_t zero_share) {
  const std::uint32_t kind = gen() % 16;
  if (kind < zero_share) return Real(0);
  if (kind < 2 * zero_share) return -Real(0);
  const Real mantissa = static_cast<Real>(static_cast<std::int32_t>(gen() % 20001) - 10000) / Real(997);
  return mantissa * static_cast<Real>(std::ldexp(1.0, static_cast<int>(gen() % 13) - 6));
}

// simp3 rewrites only entries whose row and column have non-zero factors;
// the plain exchange (detail::dense_exchange) rewrites all. The plain one
// must match the row-by-row statement to the bit, simp3 up to the sign of
// zeros.
template <typename Real>
void compare_with_row_order(std::uint32_t seed) {
  std::mt19937 gen(seed);
  const auto rows = static_cast<std::int32_t>(2 + gen() % 30);
  const auto cols = static_cast<std::int32_t>(2 + gen() % 30);
  const std::uint32_t zero_share = seed % 8;
  Tableau<Real> a(rows + 1, cols + 1);  // one spare row and column
  for (Real& x : a.data) x = random_entry<Real>(gen, zero_share);
  // Rows 1..last_row + 1 and columns 1..last_col + 1 take part; the rest of
  // the storage (at least the spare row and column) must stay as it was.
  const auto last_row = static_cast<std::int32_t>(1 + gen() % (rows - 1));
  const auto last_col = static_cast<std::int32_t>(1 + gen() % (cols - 1));
  const auto ip = static_cast<std::int32_t>(1 + gen() % last_row);
  const auto kp = static_cast<std::int32_t>(1 + gen() % last_col);
  if (a(ip + 1, kp + 1) == 0) a(ip + 1, kp + 1) = Real(-0.75);
  Tableau<Real> plain = a;
  Tableau<Real> by_rows = a;
  lp::simp3(a.data.data(), a.row_capacity, a.col_capacity, last_row, last_col, ip, kp);
  lp::detail::dense_exchange(plain.data.data(), plain.row_capacity, last_row, last_col, ip, kp);
  row_order_exchange(by_rows, last_row, last_col, ip, kp);
  const auto where = [&] {
    return "seed " + std::to_string(seed) + ": " + std::to_string(rows) + "x" + std::to_string(cols) + " last_row " +
           std::to_string(last_row) + " last_col " + std::to_string(last_col) + " pivot " + std::to_string(ip) + "," +
           std::to_string(kp);
  };
  ASSERT_TRUE(same_bits(plain.data, by_rows.data)) << where();
  ASSERT_TRUE(same_up_to_zero_sign(a.data, by_rows.data)) << where();
}

TEST(Simp3, MatchesRowOrderExchange) {
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    compare_with_row_order<float>(seed);
    compare_with_row_order<double>(seed);
  }
}

// Factors that are not finite: the plain exchange turns x - 0 * inf into NaN
// in rows or columns whose other factor is zero, which simp3 must reproduce
// rather than skip. Tableau 4 x 4, pivot at row index 1, column index 1
// (T(2, 2)); rows 1..4 and columns 1..4 take part.
TEST(Simp3, NonFiniteFactorsGiveThePlainResult) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float in[4][4];
  };
  // clang-format off
  const Case cases[] = {
      {"an infinity in the pivot row", {{1, 0, 2, 3}, {4, -2, inf, 5}, {6, 0, 7, 8}, {9, 1, 0, 2}}},
      {"a NaN in the pivot row", {{1, 0, 2, 3}, {4, -2, nan, 5}, {6, 0, 7, 8}, {9, 1, 0, 2}}},
      {"a NaN in the pivot column", {{1, 0, 2, 3}, {4, -2, 0, 5}, {6, nan, 7, 8}, {9, 1, 0, 2}}},
      {"a scaled pivot-column entry that overflows", {{1, 0, 2, 3}, {4, 0.5f, 0, 5}, {6, 3e38f, 7, 8}, {9, 1, 0, 2}}},
      {"a pivot whose reciprocal overflows", {{1, 0, 2, 3}, {4, 1e-39f, 0, 5}, {6, 0, 7, 8}, {9, 1, 0, 2}}},
  };
  // clang-format on
  for (const Case& tc : cases) {
    Tableau<float> a(4, 4);
    for (std::int32_t r = 1; r <= 4; ++r)
      for (std::int32_t c = 1; c <= 4; ++c) a(r, c) = tc.in[r - 1][c - 1];
    Tableau<float> by_rows = a;
    lp::simp3(a.data.data(), a.row_capacity, a.col_capacity, 3, 3, 1, 1);
    row_order_exchange(by_rows, 3, 3, 1, 1);
    EXPECT_TRUE(same_up_to_zero_sign(a.data, by_rows.data)) << tc.name;
  }
}

}  // namespace
