// dsvdcmp: singular value decomposition A = U * diag(w) * V^T of a real
// m x n matrix in double precision (Golub-Reinsch: Householder reduction to
// upper bidiagonal form, accumulation of the left and right transformations,
// implicitly shifted QR iteration on the bidiagonal form).
//
// Storage. Arrays are column by column with indices from 1: element (i, j)
// of an array with R physical rows lies at position (j - 1) * R + (i - 1).
//   matrix           row_capacity x col_capacity; in: A in rows 1..m,
//                    columns 1..n; out: U (m x n) in the same place.
//   singular_values  col_capacity entries; out: w(1..n), all >= 0 when the
//                    iteration converged, in no particular order.
//   right_vectors    col_capacity x col_capacity; out: V itself (not its
//                    transpose) in rows and columns 1..n.
// Only the leading m x n block of matrix, the first n singular values and the
// leading n x n block of right_vectors are touched. The singular values are
// not sorted and the columns of U and V are not reordered. When m < n, n - m
// of the singular values come out as 0 and the matching columns of U are 0.
//
// Caller's guarantees: the three pointers address arrays of the sizes above.
// Checked: 0 <= m <= row_capacity and 0 <= n <= col_capacity. A call that
// breaks them writes the reason on standard error, touches nothing and
// returns SvdStatus::refused. n has no upper limit of its own: the work
// vector that holds the superdiagonal is sized from n on every call.
//
// Convergence. Each singular value gets at most 30 QR passes; a value is
// final when its superdiagonal element is negligible, i.e. adding its
// magnitude to the norm estimate (the largest |diagonal| + |superdiagonal| of
// the bidiagonal form) leaves the estimate unchanged. On the 30th pass the
// console pause "no convergence in svdcmp" is held (it ends on an empty line
// or at end of input); the pass is then completed and the routine goes on to
// the next value, leaving the unconverged one as the pass left it, and the
// call returns SvdStatus::not_converged.
#pragma once

#include <cstdint>

namespace quarn {

enum class SvdStatus {
  converged,      // every singular value converged
  not_converged,  // at least one value was left after 30 passes
  refused,        // counts or capacities out of range; nothing was touched
};

SvdStatus dsvdcmp(double* matrix, std::int32_t row_count, std::int32_t col_count, std::int32_t row_capacity,
                  std::int32_t col_capacity, double* singular_values, double* right_vectors);

}  // namespace quarn
