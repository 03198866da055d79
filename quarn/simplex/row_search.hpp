// A contiguous copy of one tableau row (the objective row or the work row)
// that answers simplx's signed entering-column search without reading every
// candidate column each time.
//
// The search of record (largest_entry, signed mode) walks the candidate
// columns in increasing order and lets an entry x win when x - best > 0. With
// gradual underflow that difference is 0 only when x == best and positive
// only when x > best, and both tests are false when either side is NaN; so
// an entry wins exactly when x > best. Under that rule the winner of a list
// split into consecutive parts is found from the winners of the parts: a
// later part's winner takes over when its value is greater than the earlier
// winner's. The copy therefore keeps the winner of every block of 64
// columns, recomputes only the blocks whose entries changed since the last
// search, and then walks the block winners. A NaN never wins; a NaN in the
// first candidate column, which is taken without a test, stays whatever comes
// after it, as in the plain walk.
//
// Terms: tableau column c holds column index k = c - 1; the candidates are
// column indices 1..n, removed one by one, never added back. The caller
// keeps the copy equal to the tableau row by calling set() for every column
// whose entry changes.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace quarn::detail {

template <typename Real>
class RowSearch {
 public:
  // Takes the row from `row_start`, the address of T(r, 1), with consecutive
  // columns `stride` entries apart; every column index 1..n is a candidate.
  void assign(const Real* row_start, std::ptrdiff_t stride, std::int32_t n) {
    n_ = n;
    values_.assign(static_cast<std::size_t>(n) + 2, Real(0));
    for (std::int32_t c = 1; c <= n + 1; ++c) values_[c] = row_start[static_cast<std::ptrdiff_t>(c - 1) * stride];
    candidate_.assign(static_cast<std::size_t>(n) + 1, 1);
    candidate_[0] = 0;
    candidate_count_ = n;
    const std::int32_t blocks = (n + kBlock - 1) / kBlock;
    block_winner_.assign(static_cast<std::size_t>(blocks), 0);
    dirty_.assign(static_cast<std::size_t>(blocks), 1);
    dirty_blocks_.clear();
    dirty_blocks_.reserve(static_cast<std::size_t>(blocks));
    for (std::int32_t b = 0; b < blocks; ++b) dirty_blocks_.push_back(b);
  }

  Real value(std::int32_t c) const { return values_[c]; }

  // The row itself, entry c holding tableau column c, for a caller that
  // updates it in place and then calls changed(c) for every entry it wrote.
  Real* values() { return values_.data(); }
  void changed(std::int32_t c) {
    if (c >= 2) mark(c - 1);
  }

  // The row's entry in tableau column c is now `value`.
  void set(std::int32_t c, Real value) {
    values_[c] = value;
    changed(c);
  }

  // Column index k leaves the candidates.
  void remove(std::int32_t k) {
    if (k < 1 || k > n_ || !candidate_[k]) return;
    candidate_[k] = 0;
    --candidate_count_;
    mark(k);
  }

  // The search: the earliest candidate with the largest entry, its entry in
  // v; no candidate gives kp 0 and v 0. first_candidate is the smallest
  // candidate column index.
  void best(std::int32_t first_candidate, std::int32_t& kp, Real& v) {
    if (candidate_count_ == 0) {
      kp = 0;
      v = 0;
      return;
    }
    for (const std::int32_t b : dirty_blocks_) {
      block_winner_[b] = block_search(b);
      dirty_[b] = 0;
    }
    dirty_blocks_.clear();
    // The first candidate is taken without a test; a NaN there stays, since
    // nothing compares greater than NaN.
    kp = first_candidate;
    v = values_[first_candidate + 1];
    for (const std::int32_t w : block_winner_) {
      if (w != 0 && values_[w + 1] > v) {
        kp = w;
        v = values_[w + 1];
      }
    }
  }

 private:
  static constexpr std::int32_t kBlock = 64;

  void mark(std::int32_t k) {
    const std::int32_t b = (k - 1) / kBlock;
    if (!dirty_[b]) {
      dirty_[b] = 1;
      dirty_blocks_.push_back(b);
    }
  }

  // The winner of block b among its candidates that are not NaN (0: none).
  std::int32_t block_search(std::int32_t b) const {
    const std::int32_t first = b * kBlock + 1;
    const std::int32_t last = first + kBlock - 1 < n_ ? first + kBlock - 1 : n_;
    std::int32_t winner = 0;
    Real top = 0;
    for (std::int32_t k = first; k <= last; ++k) {
      if (!candidate_[k]) continue;
      const Real x = values_[k + 1];
      if (std::isnan(x)) continue;
      if (winner == 0 || x > top) {
        winner = k;
        top = x;
      }
    }
    return winner;
  }

  std::int32_t n_ = 0;
  std::vector<Real> values_;               // entry c: tableau column c (entry 0 unused)
  std::vector<std::uint8_t> candidate_;    // entry k: column index k is a candidate
  std::int32_t candidate_count_ = 0;
  std::vector<std::int32_t> block_winner_; // per block of column indices
  std::vector<std::uint8_t> dirty_;
  std::vector<std::int32_t> dirty_blocks_;
};

}  // namespace quarn::detail
