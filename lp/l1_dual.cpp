#include "lp/l1_dual.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "lp/row_products.hpp"

namespace lp {

namespace {

// Exchanges between two recomputations of the inverse from the columns.
constexpr std::int32_t kRefactorPeriod = 100;
// A basic value this far outside its box (relative to 1 + |bound|) is
// infeasible; the scaled program has entries of at most 1 in magnitude.
constexpr double kPrimalTolerance = 1e-9;
// A reduced cost of the wrong sign by at most this is taken as zero.
constexpr double kDualTolerance = 1e-9;
// Row entries smaller than this, relative to the row's largest, are not
// pivots.
constexpr double kPivotTolerance = 1e-9;
// Breakpoints this close (relative) tie in the ratio test.
constexpr double kTie = 1e-12;
// The pivot from the row and the one from the column of the inverse agree to
// this (relative); otherwise the inverse is recomputed at once.
constexpr double kPivotAgreement = 1e-8;
// Past this (relative) disagreement the pivot is not taken.
constexpr double kPivotRejection = 1e-3;
// The relative size of the cost perturbation.
constexpr double kPerturbation = 1e-7;
// A scaled residual this small puts the row on the fit.
constexpr double kOnFit = 1e-10;
// A strength at most this (on the unit scales of the response and its
// column) moves every residual by less than the dual tolerance: it is
// rounding at a degenerate optimum, not an edge, and reads as 0.
constexpr double kZeroStrength = 1e-12;
// A start's row whose largest entry left after eliminating the rows taken
// before it is this small (relative to its largest entry) depends on them
// and is not taken.
constexpr double kStartPivot = 1e-7;

std::int64_t exchange_limit(std::size_t rows, std::size_t cols) {
  return 1000 + 20 * static_cast<std::int64_t>(rows + cols);
}

// The inverse of the n x n matrix a (row by row, left in pieces) into inverse,
// by Gauss-Jordan elimination with partial pivoting; false when a pivot is 0.
bool invert(std::vector<double>& a, std::vector<double>& inverse, std::size_t n) {
  inverse.assign(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) inverse[i * n + i] = 1;
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r * n + c]) > std::fabs(a[pivot * n + c])) pivot = r;
    if (a[pivot * n + c] == 0) return false;
    if (pivot != c) {
      std::swap_ranges(a.begin() + static_cast<std::ptrdiff_t>(c * n),
                       a.begin() + static_cast<std::ptrdiff_t>(c * n + n),
                       a.begin() + static_cast<std::ptrdiff_t>(pivot * n));
      std::swap_ranges(inverse.begin() + static_cast<std::ptrdiff_t>(c * n),
                       inverse.begin() + static_cast<std::ptrdiff_t>(c * n + n),
                       inverse.begin() + static_cast<std::ptrdiff_t>(pivot * n));
    }
    // Columns c and before of a are not read again: only the ones after it
    // are carried along.
    const double scale = 1 / a[c * n + c];
    for (std::size_t k = c + 1; k < n; ++k) a[c * n + k] *= scale;
    for (std::size_t k = 0; k < n; ++k) inverse[c * n + k] *= scale;
    for (std::size_t r = 0; r < n; ++r) {
      const double f = a[r * n + c];
      if (r == c || f == 0) continue;
      for (std::size_t k = c + 1; k < n; ++k) a[r * n + k] -= f * a[c * n + k];
      for (std::size_t k = 0; k < n; ++k) inverse[r * n + k] -= f * inverse[c * n + k];
    }
  }
  return true;
}

}  // namespace

void L1DualSolver::load(std::span<const double> response, std::span<const L1Column> columns) {
  factored_ = false;
  rows_ = response.size();
  cols_ = columns.size();
  values_.resize(cols_);
  rows_of_.resize(cols_);
  count_.resize(cols_);
  norm_.resize(cols_);
  factor_.resize(cols_);
  for (std::size_t k = 0; k < cols_; ++k) {
    const L1Column& column = columns[k];
    values_[k] = column.values;
    rows_of_[k] = column.rows;
    count_[k] = column.rows ? column.nonzeros : rows_;
    double largest = 0;
    for (std::size_t i = 0; i < count_[k]; ++i) largest = std::max(largest, std::fabs(column.values[i] * column.scale));
    norm_[k] = largest > 0 ? largest : 1;
    factor_[k] = column.scale / norm_[k];
  }
  index_rows();
  double largest = 0;
  for (double y : response) largest = std::max(largest, std::fabs(y));
  response_norm_ = largest > 0 ? largest : 1;
  response_.resize(rows_);
  for (std::size_t r = 0; r < rows_; ++r) response_[r] = response[r] / response_norm_;

  const std::size_t n = rows_ + cols_;
  lower_.assign(n, -1.0);
  upper_.assign(n, 1.0);
  value_.assign(n, 0.0);
  reduced_.assign(n, 0.0);
  at_upper_.assign(n, 0);
  row_of_.assign(n, -1);
  head_.assign(cols_, 0);
  alpha_.assign(n, 0.0);
  column_.assign(cols_, 0.0);
  work_.assign(cols_, 0.0);
  multipliers_.assign(cols_, 0.0);
  passed_.assign(cols_, 0);
}

// The compressed columns copied row by row, and the list of the dense ones.
void L1DualSolver::index_rows() {
  dense_columns_.clear();
  row_start_.assign(rows_ + 1, 0);
  for (std::size_t k = 0; k < cols_; ++k) {
    if (!compressed(k)) {
      dense_columns_.push_back(static_cast<std::uint32_t>(k));
      continue;
    }
    for (std::size_t i = 0; i < count_[k]; ++i) ++row_start_[rows_of_[k][i] + 1];
  }
  for (std::size_t r = 0; r < rows_; ++r) row_start_[r + 1] += row_start_[r];
  row_column_.resize(row_start_[rows_]);
  row_value_.resize(row_start_[rows_]);
  std::vector<std::size_t>& next = row_fill_;
  next.assign(row_start_.begin(), row_start_.end() - 1);
  for (std::size_t k = 0; k < cols_; ++k) {
    if (!compressed(k)) continue;
    for (std::size_t i = 0; i < count_[k]; ++i) {
      const std::size_t at = next[rows_of_[k][i]]++;
      row_column_[at] = static_cast<std::uint32_t>(k);
      row_value_[at] = values_[k][i];
    }
  }
}

// The box of t_j is the penalty over the column's norm: the scaled column
// x_j / norm_j has the dual row x_j's / norm_j.
void L1DualSolver::set_penalties(std::span<const L1Column> columns) {
  for (std::size_t k = 0; k < cols_; ++k) {
    const double box = columns[k].penalty / norm_[k];
    lower_[rows_ + k] = -box;
    upper_[rows_ + k] = box;
  }
}

void L1DualSolver::slack_basis() {
  factored_ = false;
  for (std::size_t r = 0; r < rows_; ++r) {
    row_of_[r] = -1;
    at_upper_[r] = response_[r] >= 0;
  }
  for (std::size_t k = 0; k < cols_; ++k) {
    head_[k] = static_cast<std::int32_t>(rows_ + k);
    row_of_[rows_ + k] = static_cast<std::int32_t>(k);
  }
}

// The rows of the start are taken one by one, each reduced by the rows taken
// before it on the columns whose t_j the start does not name; a row keeps
// the column of its largest remaining entry as its own, or is left out when
// nothing is left of it. The basis is the rows taken and the t_j of every
// column no row keeps: its matrix is nonsingular, as the rows taken are
// independent on the columns they keep.
void L1DualSolver::start_basis(const L1DualBasis& start) {
  slack_basis();
  for (std::size_t k = 0; k < cols_; ++k) row_of_[rows_ + k] = -1;
  std::vector<char>& named = named_;
  named.assign(cols_, 0);
  for (std::int32_t k : start.columns)
    if (k >= 0 && static_cast<std::size_t>(k) < cols_) named[static_cast<std::size_t>(k)] = 1;
  std::vector<char>& kept = kept_;
  kept.assign(cols_, 0);
  std::vector<std::int32_t>& taken = taken_;
  taken.clear();
  std::vector<std::size_t>& pivot_of = pivot_of_;
  pivot_of.clear();
  const std::size_t n = cols_;
  matrix_.clear();
  std::vector<double>& reduced = reduced_row_;
  reduced.resize(n);
  for (std::int32_t v : start.rows) {
    if (v < 0 || static_cast<std::size_t>(v) >= rows_ || row_of_[static_cast<std::size_t>(v)] >= 0) continue;
    if (taken.size() == n) break;
    const auto r = static_cast<std::size_t>(v);
    // Row r of the design, over dense and compressed columns alike.
    std::fill(reduced.begin(), reduced.end(), 0.0);
    add_column(v, 1.0, reduced);
    double largest = 0;
    for (std::size_t k = 0; k < n; ++k) {
      if (named[k]) reduced[k] = 0.0;
      largest = std::max(largest, std::fabs(reduced[k]));
    }
    for (std::size_t i = 0; i < taken.size(); ++i) {
      const double f = reduced[pivot_of[i]];
      if (f == 0) continue;
      const double* row = &matrix_[i * n];
      for (std::size_t k = 0; k < n; ++k) reduced[k] -= f * row[k];
    }
    std::size_t pivot = n;
    for (std::size_t k = 0; k < n; ++k) {
      if (named[k] || kept[k]) continue;
      if (pivot == n || std::fabs(reduced[k]) > std::fabs(reduced[pivot])) pivot = k;
    }
    if (pivot == n || !(std::fabs(reduced[pivot]) > kStartPivot * largest)) continue;
    const double scale = 1 / reduced[pivot];
    for (double& entry : reduced) entry *= scale;
    reduced[pivot] = 1;
    matrix_.insert(matrix_.end(), reduced.begin(), reduced.end());
    kept[pivot] = 1;
    pivot_of.push_back(pivot);
    row_of_[r] = static_cast<std::int32_t>(taken.size());
    taken.push_back(v);
  }
  std::size_t next = 0;
  for (std::int32_t v : taken) head_[next++] = v;
  for (std::size_t k = 0; k < n; ++k) {
    if (kept[k]) continue;
    head_[next] = static_cast<std::int32_t>(rows_ + k);
    row_of_[rows_ + k] = static_cast<std::int32_t>(next);
    ++next;
  }
}

// The basis matrix has the column x_r (over the J program rows) for a basic
// s_r and -e_j for a basic t_j. With S the basic rows and K the program rows
// whose t_j is not basic (as many as S), B z = b splits into M z_S = b_K,
// with M the entries of the rows S on the columns K, and z_j = x_S,j' z_S - b_j
// for the basic t_j. So the inverse is M's inverse on the rows of S and the
// columns K, and for each basic t_j the row x_S,j' M^-1 on the columns K and
// -1 at column j: one m x m inversion, m the basic rows.
bool L1DualSolver::refactor() {
  const std::size_t n = cols_;
  basic_at_.clear();
  for (std::size_t i = 0; i < n; ++i)
    if (is_row(head_[i])) basic_at_.push_back(static_cast<std::uint32_t>(i));
  free_rows_.clear();
  for (std::size_t k = 0; k < n; ++k)
    if (row_of_[rows_ + k] < 0) free_rows_.push_back(static_cast<std::uint32_t>(k));
  const std::size_t m = basic_at_.size();
  updates_ = 0;
  factored_ = false;
  if (free_rows_.size() != m) return false;
  // The basic rows of the design, m x J.
  design_rows_.assign(m * n, 0.0);
  for (std::size_t b = 0; b < m; ++b) {
    std::fill(work_.begin(), work_.end(), 0.0);
    add_column(head_[basic_at_[b]], 1.0, work_);
    std::copy(work_.begin(), work_.end(), design_rows_.begin() + static_cast<std::ptrdiff_t>(b * n));
  }
  matrix_.assign(m * m, 0.0);
  for (std::size_t a = 0; a < m; ++a)
    for (std::size_t b = 0; b < m; ++b) matrix_[a * m + b] = design_rows_[b * n + free_rows_[a]];
  if (!invert(matrix_, small_inverse_, m)) return false;
  inverse_.assign(n * n, 0.0);
  for (std::size_t b = 0; b < m; ++b) {
    double* row = &inverse_[basic_at_[b] * n];
    for (std::size_t a = 0; a < m; ++a) row[free_rows_[a]] = small_inverse_[b * m + a];
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (is_row(head_[i])) continue;
    const std::size_t j = static_cast<std::size_t>(head_[i]) - rows_;
    // x_S,j' M^-1, each entry summed over the basic rows in order.
    sums_.assign(m, 0.0);
    for (std::size_t b = 0; b < m; ++b) {
      const double f = design_rows_[b * n + j];
      const double* inverse_row = &small_inverse_[b * m];
      for (std::size_t a = 0; a < m; ++a) sums_[a] += f * inverse_row[a];
    }
    double* row = &inverse_[i * n];
    for (std::size_t a = 0; a < m; ++a) row[free_rows_[a]] = sums_[a];
    row[j] = -1;
  }
  factored_ = true;
  return true;
}

// A basis that rounding made singular is left for the slack basis, whose
// matrix is -I.
// The inverse is recomputed from the columns only for a basis without one
// (a new start): the exchanges keep it up to date, and every
// kRefactorPeriod of them, or when a pivot shows it spoilt, renew recomputes
// it.
void L1DualSolver::refresh() {
  if (!factored_ && !refactor()) {
    slack_basis();
    refactor();
  }
  recompute();
}

void L1DualSolver::renew() {
  factored_ = false;
  refresh();
}

// Multipliers and reduced costs from the inverse, every non-basic variable to
// the bound its reduced cost asks for, then the basic values.
void L1DualSolver::recompute() {
  const std::size_t n = cols_;
  std::fill(multipliers_.begin(), multipliers_.end(), 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double cost = cost_[static_cast<std::size_t>(head_[i])];
    if (cost == 0) continue;
    const double* row = &inverse_[i * n];
    for (std::size_t k = 0; k < n; ++k) multipliers_[k] += cost * row[k];
  }
  for (std::size_t r = 0; r < rows_; ++r) reduced_[r] = cost_[r];
  for (std::size_t k = 0; k < n; ++k) {
    const double pi = multipliers_[k] * factor_[k];
    if (pi == 0) continue;
    const double* x = values_[k];
    if (compressed(k)) {
      const std::uint32_t* at = rows_of_[k];
      for (std::size_t e = 0; e < count_[k]; ++e) reduced_[at[e]] -= pi * x[e];
      continue;
    }
    for (std::size_t r = 0; r < rows_; ++r) reduced_[r] -= pi * x[r];
  }
  for (std::size_t k = 0; k < n; ++k) reduced_[rows_ + k] = cost_[rows_ + k] + multipliers_[k];
  for (std::size_t i = 0; i < n; ++i) reduced_[static_cast<std::size_t>(head_[i])] = 0;

  const std::size_t total = rows_ + cols_;
  for (std::size_t v = 0; v < total; ++v) {
    if (row_of_[v] >= 0) continue;
    if (reduced_[v] < -kDualTolerance) at_upper_[v] = 1;
    if (reduced_[v] > kDualTolerance) at_upper_[v] = 0;
    value_[v] = at_upper_[v] ? upper_[v] : lower_[v];
  }
  // x_B = -B^-1 N x_N. A basic row adds x_r times 0, which leaves the sum
  // (from +0) as it is.
  std::vector<double>& nonbasic = nonbasic_value_;
  nonbasic.resize(rows_);
  for (std::size_t r = 0; r < rows_; ++r) nonbasic[r] = row_of_[r] < 0 ? value_[r] : 0.0;
  products_.resize(n);
  multiply_rows(
      dense_columns_.size(), rows_, nonbasic.data(), [&](std::size_t i) { return values_[dense_columns_[i]]; },
      products_.data());
  std::size_t dense = 0;
  for (std::size_t k = 0; k < n; ++k) {
    double sum = 0;
    if (compressed(k)) {
      const double* x = values_[k];
      const std::uint32_t* at = rows_of_[k];
      for (std::size_t e = 0; e < count_[k]; ++e) sum += x[e] * nonbasic[at[e]];
    } else {
      sum = products_[dense++];
    }
    work_[k] = sum * factor_[k];
    if (row_of_[rows_ + k] < 0) work_[k] -= value_[rows_ + k];
  }
  multiply_inverse(work_, products_);
  for (std::size_t i = 0; i < n; ++i) value_[static_cast<std::size_t>(head_[i])] = -products_[i];
}

// out = B^-1 v.
void L1DualSolver::multiply_inverse(const std::vector<double>& v, std::vector<double>& out) const {
  const std::size_t n = cols_;
  out.resize(n);
  multiply_rows(
      n, n, v.data(), [&](std::size_t i) { return &inverse_[i * n]; }, out.data());
}

// The most infeasible basic variable, measured against its steepest-edge
// weight; -1 when every basic value lies in its box.
std::int32_t L1DualSolver::leaving_row() const {
  const std::size_t n = cols_;
  std::int32_t best = -1;
  double best_score = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (passed_[i]) continue;
    const auto v = static_cast<std::size_t>(head_[i]);
    double infeasibility = 0;
    if (value_[v] < lower_[v] - kPrimalTolerance * (1 + std::fabs(lower_[v]))) {
      infeasibility = lower_[v] - value_[v];
    } else if (value_[v] > upper_[v] + kPrimalTolerance * (1 + std::fabs(upper_[v]))) {
      infeasibility = value_[v] - upper_[v];
    }
    if (infeasibility == 0) continue;
    const double* row = &inverse_[i * n];
    double weight = 0;
    for (std::size_t k = 0; k < n; ++k) weight += row[k] * row[k];
    const double score = infeasibility * infeasibility / weight;
    if (score > best_score) {
      best_score = score;
      best = static_cast<std::int32_t>(i);
    }
  }
  return best;
}

// alpha_v = e_leaving' B^-1 a_v for every non-basic variable v.
void L1DualSolver::compute_row(std::int32_t leaving) {
  const std::size_t n = cols_;
  const double* rho = &inverse_[static_cast<std::size_t>(leaving) * n];
  std::fill(alpha_.begin(), alpha_.begin() + static_cast<std::ptrdiff_t>(rows_), 0.0);
  for (std::size_t k = 0; k < n; ++k) {
    alpha_[rows_ + k] = -rho[k];
    const double f = rho[k] * factor_[k];
    if (f == 0 || compressed(k)) continue;
    const double* x = values_[k];
    for (std::size_t r = 0; r < rows_; ++r) alpha_[r] += f * x[r];
  }
  if (row_column_.empty()) return;
  // The compressed columns row by row: each row's sum is written once.
  std::vector<double>& times = row_times_;
  times.resize(n);
  for (std::size_t k = 0; k < n; ++k) times[k] = rho[k] * factor_[k];
  for (std::size_t r = 0; r < rows_; ++r) {
    double sum = alpha_[r];
    for (std::size_t e = row_start_[r]; e < row_start_[r + 1]; ++e) sum += times[row_column_[e]] * row_value_[e];
    alpha_[r] = sum;
  }
}

// into += times x a_variable (over the J program rows).
void L1DualSolver::add_column(std::int32_t variable, double times, std::vector<double>& into) const {
  if (is_row(variable)) {
    const auto r = static_cast<std::size_t>(variable);
    for (std::uint32_t k : dense_columns_) into[k] += times * design(r, k);
    for (std::size_t e = row_start_[r]; e < row_start_[r + 1]; ++e) {
      const std::uint32_t k = row_column_[e];
      into[k] += times * (row_value_[e] * factor_[k]);
    }
  } else {
    into[static_cast<std::size_t>(variable) - rows_] -= times;
  }
}

// One exchange on the leaving row; false when the row has no entering
// candidate (it is then passed over until the basis changes).
bool L1DualSolver::exchange(std::int32_t leaving) {
  const auto p = static_cast<std::size_t>(head_[static_cast<std::size_t>(leaving)]);
  const bool to_lower = value_[p] < lower_[p];
  const double target = to_lower ? lower_[p] : upper_[p];
  const double direction = to_lower ? -1.0 : 1.0;
  compute_row(leaving);

  // Breakpoints of the dual objective along the row: non-basic v reaches a
  // reduced cost of 0 at the step |d_v| / |alpha_v|.
  // Each variable is written at the next place and kept by counting it, in
  // variable order, without a branch on the mixed signs of the row.
  const std::size_t total = rows_ + cols_;
  const double least = smallest_pivot();
  breakpoints_.resize(total);
  std::size_t count = 0;
  for (std::size_t v = 0; v < total; ++v) {
    const double g = direction * alpha_[v];
    const bool up = at_upper_[v] != 0;
    const bool open = (row_of_[v] < 0) & (lower_[v] != upper_[v]);
    const bool take = open & (up ? g < -least : g > least);
    const double d = reduced_[v];
    breakpoints_[count] = {(up ? std::min(d, 0.0) : std::max(d, 0.0)) / g, static_cast<std::int32_t>(v)};
    count += take ? 1 : 0;
  }
  breakpoints_.resize(count);
  if (breakpoints_.empty()) return false;
  const auto later = std::greater<>();
  std::make_heap(breakpoints_.begin(), breakpoints_.end(), later);
  auto pop = [&] {
    std::pop_heap(breakpoints_.begin(), breakpoints_.end(), later);
    const auto top = breakpoints_.back();
    breakpoints_.pop_back();
    return top;
  };

  // Pass breakpoints, flipping their variables, while the slope (what is left
  // of the leaving variable's infeasibility) stays positive.
  double slope = std::fabs(value_[p] - target);
  flipped_.clear();
  std::int32_t entering = -1;
  double step = 0;
  while (!breakpoints_.empty()) {
    const auto [ratio, v] = pop();
    const auto u = static_cast<std::size_t>(v);
    slope -= std::fabs(alpha_[u]) * (upper_[u] - lower_[u]);
    step = ratio;
    if (slope < 0) {
      entering = v;
      break;
    }
    flipped_.push_back(v);
  }
  // Every breakpoint passed with slope to spare: the last one enters (the
  // leaving variable then ends inside its box, by rounding only).
  if (entering < 0) {
    entering = flipped_.back();
    flipped_.pop_back();
  }
  // Among the breakpoints that tie with the step, the largest pivot enters.
  // A step past the slope's sign change would lower the dual objective, so
  // only ties in the last digits count.
  const double tie = step + kTie * (1 + step);
  while (!breakpoints_.empty() && breakpoints_.front().first <= tie) {
    const auto [ratio, v] = pop();
    if (std::fabs(alpha_[static_cast<std::size_t>(v)]) > std::fabs(alpha_[static_cast<std::size_t>(entering)])) {
      entering = v;
      step = ratio;
    }
  }
  return pivot(leaving, entering, step, to_lower);
}

// The exchange of the basic variable on row `leaving` for `entering` at the
// dual step `step`, the leaving variable going to its lower bound or its
// upper, the variables in flipped_ moved to their other bounds first; the
// row of the inverse times the design is in alpha_. True also when the pivot
// is refused and the inverse recomputed instead; false when the pivot is 0.
bool L1DualSolver::pivot(std::int32_t leaving, std::int32_t entering, double step, bool to_lower) {
  const std::size_t n = cols_;
  const std::size_t total = rows_ + cols_;
  const auto p = static_cast<std::size_t>(head_[static_cast<std::size_t>(leaving)]);
  const double target = to_lower ? lower_[p] : upper_[p];
  const double direction = to_lower ? -1.0 : 1.0;
  const auto q = static_cast<std::size_t>(entering);

  // The entering column B^-1 a_q. A pivot that differs much from the row's
  // entry shows an inverse spoilt by rounding: it is recomputed and the row
  // chosen again.
  std::fill(work_.begin(), work_.end(), 0.0);
  add_column(entering, 1.0, work_);
  multiply_inverse(work_, column_);
  const auto r = static_cast<std::size_t>(leaving);
  const double pivot = column_[r];
  const double mismatch = std::fabs(pivot - alpha_[q]);
  if (!(mismatch <= kPivotRejection * std::fabs(alpha_[q])) && updates_ > 0) {
    renew();
    return true;
  }
  if (pivot == 0) return false;
  const bool disagree = mismatch > kPivotAgreement * (1 + std::fabs(pivot));

  // Reduced costs: d_v -= theta alpha_v; the leaving variable's is -theta.
  const double theta = direction * step;
  for (std::size_t v = 0; v < total; ++v)
    if (row_of_[v] < 0) reduced_[v] -= theta * alpha_[v];
  reduced_[q] = 0;
  reduced_[p] = -theta;

  // The flips move the basic values by -B^-1 (sum of a_v times the change).
  if (!flipped_.empty()) {
    std::fill(work_.begin(), work_.end(), 0.0);
    for (std::int32_t v : flipped_) {
      const auto u = static_cast<std::size_t>(v);
      const double before = value_[u];
      at_upper_[u] = !at_upper_[u];
      value_[u] = at_upper_[u] ? upper_[u] : lower_[u];
      add_column(v, value_[u] - before, work_);
    }
    multiply_inverse(work_, products_);
    for (std::size_t i = 0; i < n; ++i) value_[static_cast<std::size_t>(head_[i])] -= products_[i];
  }

  // The primal step that takes the leaving variable to its bound.
  const double primal_step = (value_[p] - target) / pivot;
  for (std::size_t i = 0; i < n; ++i) value_[static_cast<std::size_t>(head_[i])] -= primal_step * column_[i];
  value_[q] += primal_step;
  value_[p] = target;
  at_upper_[p] = !to_lower;

  // The inverse of the new basis: the pivot on column_ at row r.
  double* pivot_row = &inverse_[r * n];
  for (std::size_t k = 0; k < n; ++k) pivot_row[k] /= pivot;
  for (std::size_t i = 0; i < n; ++i) {
    const double f = column_[i];
    if (i == r || f == 0) continue;
    double* row = &inverse_[i * n];
    for (std::size_t k = 0; k < n; ++k) row[k] -= f * pivot_row[k];
  }
  head_[r] = entering;
  row_of_[q] = leaving;
  row_of_[p] = -1;
  std::fill(passed_.begin(), passed_.end(), 0);
  ++exchanges_;
  ++updates_;
  if (disagree || updates_ >= kRefactorPeriod) renew();
  return true;
}

// The smallest |pivot| an entering variable of the row in alpha_ may have:
// relative to the row's largest entry over the non-basic boxed variables.
double L1DualSolver::smallest_pivot() const {
  double largest = 0;
  const std::size_t total = rows_ + cols_;
  for (std::size_t v = 0; v < total; ++v)
    if (row_of_[v] < 0 && lower_[v] != upper_[v]) largest = std::max(largest, std::fabs(alpha_[v]));
  return kPivotTolerance * std::max(1.0, largest);
}

// The entering variable of the dual ratio test on the row in alpha_ for a
// leaving variable moving in `direction` (+1 up, -1 down) that is already at
// its bound: the first breakpoint, the largest pivot among its ties; -1 when
// there is none. No bound is flipped, since the dual objective has slope 0.
std::int32_t L1DualSolver::neutral_entering(double direction, double& step) const {
  const double least = smallest_pivot();
  const std::size_t total = rows_ + cols_;
  auto ratio_of = [&](std::size_t v) {
    const double g = direction * alpha_[v];
    if (!at_upper_[v] && g > least) return std::max(reduced_[v], 0.0) / g;
    if (at_upper_[v] && g < -least) return std::min(reduced_[v], 0.0) / g;
    return -1.0;
  };
  double first = INFINITY;
  for (std::size_t v = 0; v < total; ++v) {
    if (row_of_[v] >= 0 || lower_[v] == upper_[v]) continue;
    const double ratio = ratio_of(v);
    if (ratio >= 0) first = std::min(first, ratio);
  }
  if (first == INFINITY) return -1;
  const double tie = first + kTie * (1 + first);
  std::int32_t entering = -1;
  for (std::size_t v = 0; v < total; ++v) {
    if (row_of_[v] >= 0 || lower_[v] == upper_[v]) continue;
    const double ratio = ratio_of(v);
    if (ratio < 0 || ratio > tie) continue;
    if (entering < 0 || std::fabs(alpha_[v]) > std::fabs(alpha_[static_cast<std::size_t>(entering)])) {
      entering = static_cast<std::int32_t>(v);
      step = ratio;
    }
  }
  return entering;
}

// At an optimum, every basic fixed variable (a t_j of a free column, at 0)
// leaves the basis where its row has an entering candidate, in whichever
// direction needs the shorter dual step (the larger pivot on a tie). Its
// value is its bound, so the exchange moves no basic value and keeps the
// basis primal and dual feasible: another optimal vertex, one that passes
// through a row for each independent free column. A fixed variable cannot
// re-enter, so each row is tried once (twice when the first pivot is refused
// and the inverse recomputed). True when some exchange took place.
bool L1DualSolver::drive_out_fixed() {
  bool moved = false;
  for (std::size_t i = 0; i < cols_; ++i) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      const std::int32_t v = head_[i];
      const auto u = static_cast<std::size_t>(v);
      if (is_row(v) || lower_[u] != upper_[u]) break;
      const auto leaving = static_cast<std::int32_t>(i);
      compute_row(leaving);
      double down_step = 0, up_step = 0;
      const std::int32_t down = neutral_entering(-1.0, down_step);
      const std::int32_t up = neutral_entering(1.0, up_step);
      if (down < 0 && up < 0) break;
      bool to_lower = up < 0;
      if (down >= 0 && up >= 0) {
        const double a_down = std::fabs(alpha_[static_cast<std::size_t>(down)]);
        const double a_up = std::fabs(alpha_[static_cast<std::size_t>(up)]);
        to_lower = down_step < up_step || (down_step == up_step && a_down > a_up);
      }
      flipped_.clear();
      const std::int32_t before = head_[i];
      if (!pivot(leaving, to_lower ? down : up, to_lower ? down_step : up_step, to_lower)) break;
      if (head_[i] != before) {
        moved = true;
        break;
      }
    }
  }
  return moved;
}

// The dual simplex from the basis held to an optimum, with `confirm` one
// that holds on values recomputed from the columns; false at `limit`
// exchanges.
bool L1DualSolver::optimise(std::int64_t limit, bool confirm) {
  refresh();
  std::fill(passed_.begin(), passed_.end(), 0);
  bool fresh = true;
  for (;;) {
    const std::int32_t leaving = leaving_row();
    if (leaving < 0) {
      if (fresh || !confirm) return true;
      // Confirm the optimum on values recomputed from the columns.
      refresh();
      std::fill(passed_.begin(), passed_.end(), 0);
      fresh = true;
      continue;
    }
    if (exchanges_ >= limit) return false;
    if (exchange(leaving)) {
      fresh = false;
    } else {
      passed_[static_cast<std::size_t>(leaving)] = 1;
    }
  }
}

// Costs of the minimised objective -y's, each moved away from zero in the
// direction its variable's bound keeps feasible by a small pseudo-random
// amount: rows whose residual is zero in many bases (ties, exact fits) then
// no longer tie in the ratio test, which would otherwise cycle there.
void L1DualSolver::perturb_costs() {
  std::uint64_t state = 0x9e3779b97f4a7c15ULL;
  const std::size_t total = rows_ + cols_;
  cost_.resize(total);
  for (std::size_t v = 0; v < total; ++v) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double unit = 0.5 + static_cast<double>(state >> 11) * 0x1.0p-54;  // in [0.5, 1)
    const double base = is_row(static_cast<std::int32_t>(v)) ? -response_[v] : 0.0;
    double sign = at_upper_[v] ? -1.0 : 1.0;
    if (row_of_[v] >= 0) sign = (state >> 63) ? 1.0 : -1.0;
    cost_[v] = base + sign * kPerturbation * (1 + std::fabs(base)) * unit;
  }
}

void L1DualSolver::true_costs() {
  cost_.resize(rows_ + cols_);
  for (std::size_t r = 0; r < rows_; ++r) cost_[r] = -response_[r];
  std::fill(cost_.begin() + static_cast<std::ptrdiff_t>(rows_), cost_.end(), 0.0);
}

// The optimum with perturbed costs first, then from its basis the optimum
// with the true ones, usually a few exchanges away. The first optimum is not
// confirmed on its own: the second phase starts from the inverse recomputed
// from the columns (where the first phase exchanged) and the values from it,
// and goes on from any infeasibility they show. Its own optimum is confirmed
// on values recomputed with the inverse its exchanges kept up to date.
void L1DualSolver::run(L1DualSolution& solution) {
  exchanges_ = 0;
  const std::int64_t limit = exchange_limit(rows_, cols_);
  perturb_costs();
  bool optimal = optimise(limit, false);
  true_costs();
  if (updates_ > 0) factored_ = false;
  bool reached = optimise(exchanges_ + limit, true);
  if (reached && drive_out_fixed()) reached = optimise(exchanges_ + limit, true);
  optimal = reached && optimal;
  solution.outcome = optimal ? L1DualOutcome::optimal : L1DualOutcome::iteration_limit;
  has_basis_ = true;
  read_solution(solution);
}

void L1DualSolver::read_solution(L1DualSolution& solution) const {
  solution.exchanges = exchanges_;
  solution.coefficients.assign(cols_, 0.0);
  for (std::size_t k = 0; k < cols_; ++k) {
    const std::size_t t = rows_ + k;
    if (row_of_[t] >= 0) continue;  // t_j inside its box: b_j = 0
    // b_j = -pi_j takes the sign of the bound t_j is at (+ at the upper);
    // the other sign comes from a reduced cost within the tolerance of 0.
    const double b = -multipliers_[k];
    if (lower_[t] != upper_[t] && (b > 0) != (at_upper_[t] != 0)) continue;
    if (std::fabs(b) <= kZeroStrength) continue;
    solution.coefficients[k] = b * response_norm_ / norm_[k];
  }
  solution.signs.resize(rows_);
  solution.residuals.resize(rows_);
  solution.on_fit.resize(rows_);
  double objective = 0;
  for (std::size_t r = 0; r < rows_; ++r) {
    const double s = std::clamp(value_[r], -1.0, 1.0);
    solution.signs[r] = s;
    objective += response_[r] * s;
    const double residual = row_of_[r] >= 0 ? 0.0 : -reduced_[r];
    solution.residuals[r] = residual * response_norm_;
    solution.on_fit[r] = std::fabs(residual) <= kOnFit;
  }
  solution.objective = objective * response_norm_;
}

void L1DualSolver::solve(std::span<const double> response, std::span<const L1Column> columns,
                         L1DualSolution& solution) {
  load(response, columns);
  set_penalties(columns);
  slack_basis();
  run(solution);
}

void L1DualSolver::solve_from(std::span<const double> response, std::span<const L1Column> columns,
                              const L1DualBasis& start, L1DualSolution& solution) {
  load(response, columns);
  set_penalties(columns);
  start_basis(start);
  run(solution);
}

void L1DualSolver::basis(L1DualBasis& out) const {
  out.rows.clear();
  out.columns.clear();
  if (!has_basis_) return;
  for (std::size_t i = 0; i < cols_; ++i) {
    const std::int32_t v = head_[i];
    if (is_row(v)) {
      out.rows.push_back(v);
    } else {
      out.columns.push_back(static_cast<std::int32_t>(static_cast<std::size_t>(v) - rows_));
    }
  }
}

void L1DualSolver::resolve(std::span<const double> response, std::span<const L1Column> columns,
                           L1DualSolution& solution) {
  if (!has_basis_ || response.size() != rows_ || columns.size() != cols_) {
    solve(response, columns, solution);
    return;
  }
  set_penalties(columns);
  std::fill(passed_.begin(), passed_.end(), 0);
  run(solution);
}

}  // namespace lp
