#include "quarn/carried/numlib/dsvdcmp.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "quarn/carried/numlib/dpythag.hpp"
#include "quarn/output/console_pause.hpp"

namespace quarn {

namespace {

constexpr int kMaxPasses = 30;

// A column-major array seen with indices from 1.
class ColumnMajor {
 public:
  ColumnMajor(double* data, std::int32_t physical_rows) : data_(data), rows_(physical_rows) {}
  double& operator()(std::int32_t i, std::int32_t j) const {
    return data_[static_cast<std::ptrdiff_t>(j - 1) * rows_ + (i - 1)];
  }

 private:
  double* data_;
  std::ptrdiff_t rows_;
};

// |x| when y >= 0, -|x| when y < 0.
double sign(double x, double y) { return y >= 0.0 ? std::fabs(x) : -std::fabs(x); }

// Everything the four stages share: the caller's arrays, the superdiagonal
// of the bidiagonal form (rv1(1..n), entry 0 unused) and the norm estimate.
struct Decomposition {
  ColumnMajor a;
  ColumnMajor v;
  double* w_data;
  std::int32_t m;
  std::int32_t n;
  std::vector<double> rv1;
  double anorm = 0.0;

  double& w(std::int32_t i) const { return w_data[i - 1]; }
  bool negligible(double x) const { return std::fabs(x) + anorm == anorm; }
};

// The reason a call is refused, or empty when the counts fit.
std::string argument_fault(std::int32_t m, std::int32_t n, std::int32_t row_capacity, std::int32_t col_capacity) {
  if (m < 0) return "row count " + std::to_string(m) + " is negative";
  if (n < 0) return "column count " + std::to_string(n) + " is negative";
  if (m > row_capacity)
    return "row count " + std::to_string(m) + " exceeds row capacity " + std::to_string(row_capacity);
  if (n > col_capacity)
    return "column count " + std::to_string(n) + " exceeds column capacity " + std::to_string(col_capacity);
  return {};
}

// Householder reflections from the left (columns) and the right (rows)
// reduce A to upper bidiagonal form: diagonal in w, superdiagonal in rv1.
// The reflection vectors stay in a for the accumulation stages.
void bidiagonalise(Decomposition& d) {
  ColumnMajor& a = d.a;
  const std::int32_t m = d.m;
  const std::int32_t n = d.n;
  double g = 0.0;
  double scale = 0.0;
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int32_t l = i + 1;
    d.rv1[i] = scale * g;  // left by the row step of column i - 1

    g = 0.0;
    scale = 0.0;
    if (i <= m) {
      for (std::int32_t k = i; k <= m; ++k) scale += std::fabs(a(k, i));
      if (scale != 0.0) {
        double s = 0.0;
        for (std::int32_t k = i; k <= m; ++k) {
          a(k, i) /= scale;
          s += a(k, i) * a(k, i);
        }
        double f = a(i, i);
        g = -sign(std::sqrt(s), f);
        const double h = f * g - s;
        a(i, i) = f - g;
        for (std::int32_t j = l; j <= n; ++j) {
          double sum = 0.0;
          for (std::int32_t k = i; k <= m; ++k) sum += a(k, i) * a(k, j);
          f = sum / h;
          for (std::int32_t k = i; k <= m; ++k) a(k, j) += f * a(k, i);
        }
        for (std::int32_t k = i; k <= m; ++k) a(k, i) *= scale;
      }
    }
    d.w(i) = scale * g;

    g = 0.0;
    scale = 0.0;
    if (i <= m && i != n) {
      for (std::int32_t k = l; k <= n; ++k) scale += std::fabs(a(i, k));
      if (scale != 0.0) {
        double s = 0.0;
        for (std::int32_t k = l; k <= n; ++k) {
          a(i, k) /= scale;
          s += a(i, k) * a(i, k);
        }
        const double f = a(i, l);
        g = -sign(std::sqrt(s), f);
        const double h = f * g - s;
        a(i, l) = f - g;
        // rv1(l..n) serves as scratch here; each entry is set to its
        // superdiagonal value when its own column is reached.
        for (std::int32_t k = l; k <= n; ++k) d.rv1[k] = a(i, k) / h;
        for (std::int32_t j = l; j <= m; ++j) {
          double t = 0.0;
          for (std::int32_t k = l; k <= n; ++k) t += a(j, k) * a(i, k);
          for (std::int32_t k = l; k <= n; ++k) a(j, k) += t * d.rv1[k];
        }
        for (std::int32_t k = l; k <= n; ++k) a(i, k) *= scale;
      }
    }
    d.anorm = std::max(d.anorm, std::fabs(d.w(i)) + std::fabs(d.rv1[i]));
  }
}

// V = product of the right-hand reflections, built from the last one back.
void accumulate_right(Decomposition& d) {
  ColumnMajor& a = d.a;
  ColumnMajor& v = d.v;
  const std::int32_t n = d.n;
  for (std::int32_t i = n; i >= 1; --i) {
    if (i < n) {
      const std::int32_t l = i + 1;
      const double g = d.rv1[l];
      if (g != 0.0) {
        // Two divisions in this order keep a possible underflow away.
        for (std::int32_t j = l; j <= n; ++j) v(j, i) = (a(i, j) / a(i, l)) / g;
        for (std::int32_t j = l; j <= n; ++j) {
          double t = 0.0;
          for (std::int32_t k = l; k <= n; ++k) t += a(i, k) * v(k, j);
          for (std::int32_t k = l; k <= n; ++k) v(k, j) += t * v(k, i);
        }
      }
      for (std::int32_t j = l; j <= n; ++j) {
        v(i, j) = 0.0;
        v(j, i) = 0.0;
      }
    }
    v(i, i) = 1.0;
  }
}

// U = product of the left-hand reflections, built in place of a.
void accumulate_left(Decomposition& d) {
  ColumnMajor& a = d.a;
  const std::int32_t m = d.m;
  const std::int32_t n = d.n;
  for (std::int32_t i = std::min(m, n); i >= 1; --i) {
    const std::int32_t l = i + 1;
    for (std::int32_t j = l; j <= n; ++j) a(i, j) = 0.0;
    if (d.w(i) != 0.0) {
      const double g = 1.0 / d.w(i);
      for (std::int32_t j = l; j <= n; ++j) {
        double s = 0.0;
        for (std::int32_t k = l; k <= m; ++k) s += a(k, i) * a(k, j);
        const double f = (s / a(i, i)) * g;
        for (std::int32_t k = i; k <= m; ++k) a(k, j) += f * a(k, i);
      }
      for (std::int32_t j = i; j <= m; ++j) a(j, i) *= g;
    } else {
      for (std::int32_t j = i; j <= m; ++j) a(j, i) = 0.0;
    }
    a(i, i) += 1.0;
  }
}

// Plane rotation of columns p and q of an array over rows 1..rows.
void rotate_columns(const ColumnMajor& x, std::int32_t rows, std::int32_t p, std::int32_t q, double c, double s) {
  for (std::int32_t r = 1; r <= rows; ++r) {
    const double y = x(r, p);
    const double z = x(r, q);
    x(r, p) = y * c + z * s;
    x(r, q) = -y * s + z * c;
  }
}

// Step 1 of a pass: the split point l for value k, and whether the split was
// found at a negligible w(l - 1), which calls for the cancellation of
// rv1(l). rv1(1) is 0 by construction, so the search stops at l = 1; that
// end is taken without a test, which keeps w(0) from being read even when
// the data hold NaNs.
std::int32_t find_split(const Decomposition& d, std::int32_t k, bool& cancel) {
  cancel = false;
  for (std::int32_t l = k; l >= 2; --l) {
    if (d.negligible(d.rv1[l])) return l;
    if (d.negligible(d.w(l - 1))) {
      cancel = true;
      return l;
    }
  }
  return 1;
}

// Step 2: w(l - 1) is negligible, so rv1(l..k) is chased to zero by
// rotations from the left.
void cancel_superdiagonal(Decomposition& d, std::int32_t l, std::int32_t k) {
  double c = 0.0;
  double s = 1.0;
  for (std::int32_t i = l; i <= k; ++i) {
    const double f = s * d.rv1[i];
    d.rv1[i] = c * d.rv1[i];
    if (d.negligible(f)) break;
    const double g = d.w(i);
    const double h = dpythag(f, g);
    d.w(i) = h;
    const double r = 1.0 / h;
    c = g * r;
    s = -f * r;
    rotate_columns(d.a, d.m, l - 1, i, c, s);
  }
}

// Steps 5 to 7: one implicitly shifted QR sweep over rows l..k, the shift
// taken from the bottom 2 x 2 block.
void qr_sweep(Decomposition& d, std::int32_t l, std::int32_t k) {
  const double z0 = d.w(k);
  double x = d.w(l);
  double y = d.w(k - 1);
  double g = d.rv1[k - 1];
  double h = d.rv1[k];
  double f = ((y - z0) * (y + z0) + (g - h) * (g + h)) / (2.0 * h * y);
  g = dpythag(f, 1.0);
  f = ((x - z0) * (x + z0) + h * (y / (f + sign(g, f)) - h)) / x;

  double c = 1.0;
  double s = 1.0;
  for (std::int32_t j = l; j <= k - 1; ++j) {
    const std::int32_t i = j + 1;
    g = d.rv1[i];
    y = d.w(i);
    h = s * g;
    g = c * g;
    double z = dpythag(f, h);
    d.rv1[j] = z;
    c = f / z;
    s = h / z;
    f = x * c + g * s;
    g = -x * s + g * c;
    h = y * s;
    y = y * c;
    rotate_columns(d.v, d.n, j, i, c, s);
    z = dpythag(f, h);
    d.w(j) = z;
    if (z != 0.0) {
      const double r = 1.0 / z;
      c = f * r;
      s = h * r;
    }
    f = c * g + s * y;
    x = -s * g + c * y;
    rotate_columns(d.a, d.m, j, i, c, s);
  }
  d.rv1[l] = 0.0;
  d.rv1[k] = f;
  d.w(k) = x;
}

// QR iteration on the bidiagonal form, one singular value at a time from the
// last. Returns false when some value did not converge within the passes.
bool diagonalise(Decomposition& d) {
  bool all_converged = true;
  for (std::int32_t k = d.n; k >= 1; --k) {
    for (int pass = 1; pass <= kMaxPasses; ++pass) {
      bool cancel = false;
      const std::int32_t l = find_split(d, k, cancel);
      if (cancel) cancel_superdiagonal(d, l, k);
      if (l == k) {
        // w(k) is final; singular values are made non-negative.
        if (d.w(k) < 0.0) {
          d.w(k) = -d.w(k);
          for (std::int32_t j = 1; j <= d.n; ++j) d.v(j, k) = -d.v(j, k);
        }
        break;
      }
      if (pass == kMaxPasses) {
        console_pause("no convergence in svdcmp");
        all_converged = false;
      }
      qr_sweep(d, l, k);
    }
  }
  return all_converged;
}

}  // namespace

SvdStatus dsvdcmp(double* matrix, std::int32_t row_count, std::int32_t col_count, std::int32_t row_capacity,
                  std::int32_t col_capacity, double* singular_values, double* right_vectors) {
  const std::string fault = argument_fault(row_count, col_count, row_capacity, col_capacity);
  if (!fault.empty()) {
    std::fprintf(stderr, "dsvdcmp: call refused, nothing changed: %s\n", fault.c_str());
    return SvdStatus::refused;
  }
  Decomposition d{ColumnMajor(matrix, row_capacity),
                  ColumnMajor(right_vectors, col_capacity),
                  singular_values,
                  row_count,
                  col_count,
                  std::vector<double>(static_cast<std::size_t>(col_count) + 1, 0.0)};
  bidiagonalise(d);
  accumulate_right(d);
  accumulate_left(d);
  return diagonalise(d) ? SvdStatus::converged : SvdStatus::not_converged;
}

}  // namespace quarn
