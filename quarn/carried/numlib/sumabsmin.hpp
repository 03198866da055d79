// sumabsmin: minimises the weighted sum of absolute values of one variable,
//   g(x) = sum over i = 1..n of w(i) * |x - c(i)|,
// with the breakpoints c(1) <= c(2) <= ... <= c(n).
//
// g is linear on each of the n + 1 pieces x <= c(1), c(j) <= x <= c(j + 1)
// (j = 1..n - 1) and x >= c(n). Each piece gives one candidate: the root of
// its line when that root lies in the piece (value 0), otherwise the end of
// the piece at which the line is lower. The candidates are taken in piece
// order and a later one replaces the result only when its value is strictly
// smaller, so among equal values the earliest piece wins. With non-negative
// weights g is convex and the result is its minimum at the leftmost point
// where it is reached (a weighted median of the breakpoints).
//
// Arguments: n the number of terms; x and f receive the point chosen and g
// at that point; w(1..n) and c(1..n) are the arrays w[0..n-1] and
// c[0..n-1], only read.
//
// Caller's guarantees, not checked: n >= 1, a non-zero total weight, and
// breakpoints in non-decreasing order (they are not sorted; unsorted
// breakpoints give a meaningless result). The work grows as n^2, since the
// sums of every piece are accumulated afresh; nothing is allocated or
// printed.
#pragma once

#include <cstdint>

namespace quarn {

void sumabsmin(std::int32_t n, double& x, double& f, const double* w, const double* c);

}  // namespace quarn
