#include "quarn/carried/numlib/sumabsmin.hpp"

namespace quarn {

namespace {

// The line s0 * x + s1 that g follows on one piece.
struct Line {
  double slope = 0.0;      // s0
  double intercept = 0.0;  // s1
  double at(double x) const { return slope * x + intercept; }
};

// The line of g on the piece just right of breakpoint `below` (0: the first
// piece, x <= c(1); n: the last, x >= c(n)). Terms i <= below lie left of
// the piece and count as w(i) * (x - c(i)), the others as w(i) * (c(i) - x).
// Both sums run over i = 1..n in index order.
Line piece_line(std::int32_t n, std::int32_t below, const double* w, const double* c) {
  Line line;
  for (std::int32_t i = 1; i <= n; ++i) {
    const double weight = w[i - 1];
    const double weighted_break = weight * c[i - 1];
    if (i <= below) {
      line.slope += weight;
      line.intercept -= weighted_break;
    } else {
      line.slope -= weight;
      line.intercept += weighted_break;
    }
  }
  return line;
}

}  // namespace

void sumabsmin(std::int32_t n, double& x, double& f, const double* w, const double* c) {
  // First piece, x <= c(1): the line falls with slope -sum w(i).
  const Line first = piece_line(n, 0, w, c);
  const double first_root = first.intercept / -first.slope;
  if (first_root > c[0]) {
    x = c[0];
    f = first.intercept + first.slope * c[0];
  } else {
    x = first_root;
    f = 0.0;
  }

  auto offer = [&](double candidate_x, double candidate_f) {
    if (candidate_f < f) {
      x = candidate_x;
      f = candidate_f;
    }
  };

  // Middle pieces c(j) <= x <= c(j + 1).
  for (std::int32_t j = 1; j <= n - 1; ++j) {
    const Line line = piece_line(n, j, w, c);
    const double left = c[j - 1];
    const double right = c[j];
    if (line.slope != 0.0) {
      const double root = -(line.intercept / line.slope);
      if (left < root && root <= right) {
        offer(root, 0.0);
        continue;
      }
    }
    // No root inside: the lower end by the sign of the slope; a flat piece
    // takes its left end.
    if (line.slope >= 0.0) {
      offer(left, line.at(left));
    } else {
      offer(right, line.at(right));
    }
  }

  // Last piece, x >= c(n).
  const Line last = piece_line(n, n, w, c);
  const double end = c[n - 1];
  const double last_root = -(last.intercept / last.slope);
  if (last_root >= end) {
    offer(last_root, 0.0);
  } else {
    offer(end, last.at(end));
  }
}

}  // namespace quarn
