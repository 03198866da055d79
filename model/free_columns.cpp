/*
 * Keeps a set of linearly independent columns by Gram-Schmidt and explains each column it turns
 * away. add splits a column into its projections on the orthonormal basis and a remainder; a large
 * enough remainder extends the basis, otherwise reason turns the projections into coefficients on
 * the named columns.
 */
#include "model/free_columns.hpp"

#include <algorithm>
#include <cmath>

namespace model {

namespace {

double norm_of(const double* v, std::size_t n) {
  double sum = 0;
  for (std::size_t r = 0; r < n; ++r) sum += v[r] * v[r];
  return std::sqrt(sum);
}

bool all_equal(const double* v, std::size_t n) {
  return n == 0 || std::all_of(v, v + n, [&](double x) { return x == v[0]; });
}

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

}  // namespace

std::optional<std::string> FreeColumnBasis::add(const double* values, const std::string& name) {
  const std::size_t m = kept();
  work_.assign(values, values + rows_);
  std::vector<double> projections(m, 0.0);
  // The second pass removes what rounding left along the basis after the first; the shares add up,
  // so the projections still describe the whole column.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t k = 0; k < m; ++k) {
      const double* q = &basis_[k * rows_];
      double share = 0;
      for (std::size_t r = 0; r < rows_; ++r) share += q[r] * work_[r];
      for (std::size_t r = 0; r < rows_; ++r) work_[r] -= share * q[r];
      projections[k] += share;
    }
  }
  const double norm = norm_of(values, rows_);
  const double left = norm_of(work_.data(), rows_);
  if (norm == 0) return "zero over the fitted rows";
  // Measured against the column's own norm, so its units do not matter. A refused column leaves
  // the basis as it was.
  if (left <= kRankTolerance * norm) return reason(projections, norm);

  for (double& v : work_) v /= left;
  basis_.insert(basis_.end(), work_.begin(), work_.end());
  // Packed by column, the diagonal last: column k starts at k(k + 1)/2, so entry (1, 2) is at 3 +
  // 1 = 4.
  triangle_.insert(triangle_.end(), projections.begin(), projections.end());
  triangle_.push_back(left);
  column_norm_.push_back(norm);
  names_.push_back(name);
  constant_.push_back(all_equal(values, rows_));
  return std::nullopt;
}

// The column's coefficients on the kept columns, from its projections on the
// basis by back substitution through the triangle, and the kept columns
// whose share of it is more than rounding.
std::string FreeColumnBasis::reason(const std::vector<double>& projections, double norm) const {
  const std::size_t m = projections.size();
  auto entry = [&](std::size_t i, std::size_t k) { return triangle_[k * (k + 1) / 2 + i]; };
  std::vector<double> coefficient(m, 0.0);
  // Runs from the last column back, as each coefficient needs the later ones. The diagonal is
  // never zero, because add keeps only columns with a remainder above the tolerance.
  for (std::size_t k = m; k-- > 0;) {
    double sum = projections[k];
    for (std::size_t j = k + 1; j < m; ++j) sum -= entry(k, j) * coefficient[j];
    coefficient[k] = sum / entry(k, k);
  }
  std::vector<std::string> parts;
  bool only_constant = true;
  for (std::size_t k = 0; k < m; ++k) {
    // Compares the size of the contribution, not the bare coefficient, which depends on the kept
    // column's units.
    if (std::fabs(coefficient[k]) * column_norm_[k] <= kRankTolerance * norm) continue;
    parts.push_back(names_[k]);
    only_constant = only_constant && constant_[k];
  }
  if (parts.empty() || only_constant) return "constant over the fitted rows";
  return (parts.size() == 1 ? "a multiple of " : "a combination of ") + listed(parts) + " over the fitted rows";
}

}  // namespace model
