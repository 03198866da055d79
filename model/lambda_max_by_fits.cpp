#include "model/lambda_max_by_fits.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace model {

namespace {

// Newton's steps and divisions at most; each one is a warm fit.
constexpr int kMostFits = 60;
// A step this small relative to the weight, or a minimum this close to the
// free fit's relative to it, ends the search.
constexpr double kSmallestStep = 1e-12;

// sum_k f_k |b_k| over the penalised columns.
double penalty_slope(const std::vector<ProgramColumn>& factors, const std::vector<double>& coefficients) {
  double slope = 0;
  for (std::size_t j = 0; j < factors.size(); ++j) slope += factors[j].penalty * std::fabs(coefficients[j]);
  return slope;
}

// A dual point that shows lambda_max = 0: s in [-1, 1] with s_r = sign(residual r) off E and a's = 0 for every
// column a, free or penalised. It starts from the free fit's dual s0 and moves only the rows of E, by the least-
// norm step d = A_E w with (A_E' A_E) w = -A's, A the columns on the rows still free to move; rows that the step
// pushes out of [-1, 1] are fixed at their bound and the rest move again.
constexpr int kCertificateRounds = 12;
// A pivot of the Gram matrix (its columns scaled to unit diagonal) below this is a column that the others span on
// the rows that move: its w is 0.
constexpr double kDependentPivot = 1e-10;
// |a's| at most this times sum_r |a_r| for every column is a zero product.
constexpr double kZeroProduct = 1e-9;
constexpr double kBoundRoom = 1e-12;
// Each round's largest relative product shrinks by at least this factor, or the search ends.
constexpr double kLeastShrink = 1.5;

// The columns' entries on the rows that move, row by row.
struct MovingRows {
  std::vector<std::size_t> start;  // per moving row, then the end
  std::vector<std::uint32_t> column;
  std::vector<double> value;
};

MovingRows moving_rows(const std::vector<ProgramColumn>& columns, const std::vector<std::int32_t>& position,
                       std::size_t moving) {
  MovingRows m;
  m.start.assign(moving + 1, 0);
  auto each_entry = [&](auto&& visit) {
    for (std::size_t j = 0; j < columns.size(); ++j) {
      const ProgramColumn& c = columns[j];
      if (c.rows) {
        for (std::size_t e = 0; e < c.nonzeros; ++e)
          if (position[c.rows[e]] >= 0 && c.values[e] != 0) visit(j, position[c.rows[e]], c.values[e] * c.scale);
      } else {
        for (std::size_t r = 0; r < position.size(); ++r)
          if (position[r] >= 0 && c.values[r] != 0) visit(j, position[r], c.values[r] * c.scale);
      }
    }
  };
  each_entry([&](std::size_t, std::int32_t p, double) { ++m.start[static_cast<std::size_t>(p) + 1]; });
  for (std::size_t p = 0; p < moving; ++p) m.start[p + 1] += m.start[p];
  m.column.resize(m.start[moving]);
  m.value.resize(m.start[moving]);
  std::vector<std::size_t> fill(m.start.begin(), m.start.end() - 1);
  each_entry([&](std::size_t j, std::int32_t p, double v) {
    const std::size_t at = fill[static_cast<std::size_t>(p)]++;
    m.column[at] = static_cast<std::uint32_t>(j);
    m.value[at] = v;
  });
  return m;
}

// a_j's for every column, and sum_r |a_rj|.
void products(const std::vector<ProgramColumn>& columns, const std::vector<double>& s, std::vector<double>& product,
              std::vector<double>& size) {
  product.assign(columns.size(), 0.0);
  size.assign(columns.size(), 0.0);
  for (std::size_t j = 0; j < columns.size(); ++j) {
    const ProgramColumn& c = columns[j];
    const std::size_t count = c.rows ? c.nonzeros : s.size();
    for (std::size_t e = 0; e < count; ++e) {
      const double x = c.values[e] * c.scale;
      product[j] += s[c.rows ? c.rows[e] : e] * x;
      size[j] += std::fabs(x);
    }
  }
}

}  // namespace

std::vector<double> gram_solve(std::vector<double> g, std::size_t n, const std::vector<double>& rhs) {
  std::vector<double> unit(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) unit[i] = g[i * n + i] > 0 ? 1 / std::sqrt(g[i * n + i]) : 0;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = 0; k < n; ++k) g[i * n + k] *= unit[i] * unit[k];
  std::vector<char> kept(n, 0);
  for (std::size_t k = 0; k < n; ++k) {
    double pivot = g[k * n + k];
    for (std::size_t i = 0; i < k; ++i)
      if (kept[i]) pivot -= g[k * n + i] * g[k * n + i];
    if (!(pivot > kDependentPivot)) continue;
    kept[k] = 1;
    const double root = std::sqrt(pivot);
    g[k * n + k] = root;
    for (std::size_t r = k + 1; r < n; ++r) {
      double sum = g[r * n + k];
      for (std::size_t i = 0; i < k; ++i)
        if (kept[i]) sum -= g[r * n + i] * g[k * n + i];
      g[r * n + k] = sum / root;
    }
  }
  std::vector<double> w(n, 0.0);
  for (std::size_t k = 0; k < n; ++k) {
    if (!kept[k]) continue;
    double sum = rhs[k] * unit[k];
    for (std::size_t i = 0; i < k; ++i)
      if (kept[i]) sum -= g[k * n + i] * w[i];
    w[k] = sum / g[k * n + k];
  }
  for (std::size_t k = n; k-- > 0;) {
    if (!kept[k]) continue;
    double sum = w[k];
    for (std::size_t r = k + 1; r < n; ++r)
      if (kept[r]) sum -= g[r * n + k] * w[r];
    w[k] = sum / g[k * n + k];
  }
  for (std::size_t k = 0; k < n; ++k) w[k] *= unit[k];
  return w;
}

namespace {

bool zero_is_certified(const std::vector<ProgramColumn>& columns, const std::vector<double>& free_duals,
                       const std::vector<char>& on_fit) {
  const std::size_t rows = free_duals.size();
  const std::size_t n = columns.size();
  std::vector<double> s = free_duals;
  std::vector<std::int32_t> position(rows, -1);
  std::vector<std::size_t> moving;
  for (std::size_t r = 0; r < rows; ++r)
    if (on_fit[r]) {
      position[r] = static_cast<std::int32_t>(moving.size());
      moving.push_back(r);
    }
  // The entries of the rows of E, built once; a row fixed at a bound is passed over from then on.
  const MovingRows m = moving_rows(columns, position, moving.size());
  std::vector<char> still(moving.size(), 1);
  std::size_t still_count = moving.size();
  std::vector<double> product, size;
  bool fixed_some = true;  // the last round fixed a row at a bound
  double last_worst = INFINITY;
  for (int round = 0; round < kCertificateRounds; ++round) {
    products(columns, s, product, size);
    bool zero = true;
    double worst = 0;  // the largest |a's| / sum_r |a_r|
    for (std::size_t j = 0; j < n; ++j) {
      zero = zero && std::fabs(product[j]) <= kZeroProduct * size[j];
      if (size[j] > 0) worst = std::max(worst, std::fabs(product[j]) / size[j]);
    }
    if (zero) return true;
    // A step that fixed no row took the whole least-norm step: the products
    // left are those the rows that move cannot reach, and a further round
    // repeats the same normal equations. Products that shrink slowly are the
    // sign of a point that does not exist (lambda_max > 0): the fits find it.
    if (still_count == 0 || !fixed_some || worst > last_worst / kLeastShrink) return false;
    last_worst = worst;
    // The Gram matrix's lower triangle (a row's columns are increasing), then mirrored: the same sums in the same
    // order as the whole.
    std::vector<double> gram(n * n, 0.0);
    for (std::size_t p = 0; p < moving.size(); ++p) {
      if (!still[p]) continue;
      for (std::size_t a = m.start[p]; a < m.start[p + 1]; ++a)
        for (std::size_t b = m.start[p]; b <= a; ++b) gram[m.column[a] * n + m.column[b]] += m.value[a] * m.value[b];
    }
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t k = 0; k < i; ++k) gram[k * n + i] = gram[i * n + k];
    for (double& x : product) x = -x;
    const std::vector<double> w = gram_solve(std::move(gram), n, product);
    const std::size_t before = still_count;
    for (std::size_t p = 0; p < moving.size(); ++p) {
      if (!still[p]) continue;
      const std::size_t r = moving[p];
      double step = 0;
      for (std::size_t a = m.start[p]; a < m.start[p + 1]; ++a) step += m.value[a] * w[m.column[a]];
      s[r] += step;
      if (std::fabs(s[r]) >= 1 - kBoundRoom) {
        s[r] = s[r] > 0 ? 1.0 : -1.0;
        still[p] = 0;
        --still_count;
      }
    }
    fixed_some = still_count < before;
  }
  return false;
}

// lambda_max over a working set of the columns first: the free ones and the
// kFirstPenalised penalised ones of largest |x_k' s0| / f_k for the free
// fit's dual s0. Its lambda_max is at most the program's (fewer constraints
// on s), and equal to it when the last fit's dual s, for which b = 0 is
// optimal over the set, has |x_k' s| <= lambda f_k on every column left out
// too: s is then a dual optimum of the free fit for the whole program.
// Otherwise the most violated columns, at most kFirstPenalised a round, join
// the set, and Newton's steps go on from the weight reached (at most the
// larger set's lambda_max) and the basis reached.
constexpr std::size_t kFirstPenalised = 8;
// |x_k' s| above lambda f_k by more than this relative room is violated.
constexpr double kPriceRoom = 1e-12;

struct WorkingColumns {
  std::vector<std::size_t> index;  // into the program's columns, the set's order
  std::vector<ProgramColumn> columns;
  std::vector<char> in;  // per program column
};

void join(const std::vector<ProgramColumn>& columns, std::size_t j, WorkingColumns& working) {
  working.index.push_back(j);
  working.columns.push_back(columns[j]);
  working.in[j] = 1;
}

// |x_j' s| / f_j per penalised column (0 for the free ones).
std::vector<double> dual_ratios(const std::vector<ProgramColumn>& columns, const std::vector<double>& duals) {
  std::vector<double> ratio(columns.size(), 0.0);
  for (std::size_t j = 0; j < columns.size(); ++j)
    if (columns[j].penalty > 0) ratio[j] = std::fabs(column_product(columns[j], duals)) / columns[j].penalty;
  return ratio;
}

// The columns left out of the set, largest ratio first, at most `count`, those above `bar` only.
std::vector<std::size_t> largest_left_out(const std::vector<double>& ratio, const WorkingColumns& working, double bar,
                                          std::size_t count) {
  std::vector<std::size_t> order;
  for (std::size_t j = 0; j < ratio.size(); ++j)
    if (!working.in[j] && ratio[j] > bar) order.push_back(j);
  const std::size_t kept = std::min(count, order.size());
  std::partial_sort(
      order.begin(), order.begin() + static_cast<std::ptrdiff_t>(kept), order.end(),
      [&](std::size_t a, std::size_t b) { return ratio[a] > ratio[b] || (ratio[a] == ratio[b] && a < b); });
  order.resize(kept);
  return order;
}

// `ratio`: the free fit's dual_ratios.
WorkingColumns first_columns(const std::vector<ProgramColumn>& columns, const std::vector<double>& ratio) {
  WorkingColumns working;
  working.in.assign(columns.size(), 0);
  for (std::size_t j = 0; j < columns.size(); ++j)
    if (columns[j].penalty == 0) join(columns, j, working);
  std::vector<std::size_t> chosen = largest_left_out(ratio, working, -1.0, kFirstPenalised);
  std::sort(chosen.begin(), chosen.end());
  for (std::size_t j : chosen) join(columns, j, working);
  return working;
}

// The columns of `basis`, in the program's numbering, renumbered into the set's (those out of it passed over).
lp::L1DualBasis in_working_numbering(const lp::L1DualBasis& basis, const std::vector<std::size_t>& index) {
  lp::L1DualBasis renumbered;
  renumbered.rows = basis.rows;
  for (std::int32_t k : basis.columns) {
    const auto at = std::find(index.begin(), index.end(), static_cast<std::size_t>(k));
    if (at != index.end()) renumbered.columns.push_back(static_cast<std::int32_t>(at - index.begin()));
  }
  return renumbered;
}

// Columns left out whose |x_k' s| exceeds lambda f_k join the set, the most violated first; false when none does.
bool join_violated(const std::vector<ProgramColumn>& columns, const std::vector<double>& duals, double lambda,
                   WorkingColumns& working) {
  const std::vector<double> ratio = dual_ratios(columns, duals);
  const std::vector<std::size_t> chosen = largest_left_out(ratio, working, lambda * (1 + kPriceRoom), kFirstPenalised);
  for (std::size_t j : chosen) join(columns, j, working);
  return !chosen.empty();
}

// Newton's steps over the set from `lambda` (at most its lambda_max), the first fit from `start`: on return true,
// `lambda` is the set's lambda_max and `solution` the fit there; false with `found` not optimal otherwise.
bool newton_steps(const std::vector<double>& response, const WorkingColumns& working, double free_minimum, double upper,
                  const lp::L1DualBasis& start, ProgramWorkspace& workspace, double& lambda, ProgramSolution& solution,
                  FitsBreakpoint& found) {
  std::vector<ProgramColumn> weighted = working.columns;
  for (int fit = 0; found.fits < kMostFits; ++fit) {
    for (std::size_t j = 0; j < weighted.size(); ++j) weighted[j].penalty = working.columns[j].penalty * lambda;
    ++found.fits;
    if (fit == 0) {
      solve_l1_program_from(response, weighted, start, workspace, solution);
    } else {
      resolve_l1_program(response, weighted, workspace, solution);
    }
    if (solution.outcome != SolveOutcome::optimal) {
      found.outcome = solution.outcome;
      found.value = NAN;
      return false;
    }
    // No penalised coefficient, or the free fit's minimum reached: the weight
    // is the set's lambda_max.
    const double slope = penalty_slope(working.columns, solution.coefficients);
    const double short_of = free_minimum - solution.objective;
    if (slope == 0 || short_of <= kSmallestStep * free_minimum) return true;
    const double step = short_of / slope;
    if (step <= kSmallestStep * lambda) return true;
    lambda = std::min(lambda + step, upper);
  }
  // Newton's steps that do not settle, given up: the weight reached is a
  // lower bound only.
  found.outcome = SolveOutcome::stalled;
  found.value = NAN;
  return false;
}

}  // namespace

FitsBreakpoint lambda_max_by_fits(const std::vector<double>& response, const std::vector<ProgramColumn>& columns,
                                  const std::vector<double>& free_duals, const std::vector<char>& on_fit,
                                  double free_minimum, const lp::L1DualBasis& free_basis, ProgramWorkspace& workspace) {
  FitsBreakpoint found;
  const std::vector<double> free_ratio = dual_ratios(columns, free_duals);
  double upper = 0;
  for (double ratio : free_ratio) upper = std::max(upper, ratio);
  if (upper == 0 || zero_is_certified(columns, free_duals, on_fit)) return found;
  WorkingColumns working = first_columns(columns, free_ratio);
  lp::L1DualBasis start = in_working_numbering(free_basis, working.index);
  double lambda = 0;
  ProgramSolution solution;
  for (;;) {
    if (!newton_steps(response, working, free_minimum, upper, start, workspace, lambda, solution, found)) return found;
    if (!join_violated(columns, solution.duals, lambda, working)) break;
    dual_basis(workspace, start);
  }
  found.value = lambda;
  found.columns = working.columns.size();
  return found;
}

}  // namespace model
