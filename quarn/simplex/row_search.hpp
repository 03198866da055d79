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
// search (every block, for a row of a few blocks), and then walks the block
// winners. A NaN never wins; a NaN in the first candidate column, which is
// taken without a test, stays whatever comes after it, as in the plain walk.
//
// Terms: tableau column c holds column index k = c - 1; the candidates are
// column indices 1..n, removed one by one, never added back. The caller
// keeps the copy equal to the tableau row by calling set() for every column
// whose entry changes.
#pragma once

#include <cstdint>
#include <vector>

namespace quarn::detail {

// The earliest k in first..last with candidate[k] set whose entry
// entries[k] is not NaN and is the largest of those; 0 when there is none.
std::int32_t earliest_largest(const float* entries, const std::uint8_t* candidate, std::int32_t first,
                              std::int32_t last);
std::int32_t earliest_largest(const double* entries, const std::uint8_t* candidate, std::int32_t first,
                              std::int32_t last);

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
    dirty_.assign(static_cast<std::size_t>((blocks + 63) / 64), 0);
    for (std::int32_t b = 0; b < blocks; ++b) dirty_[static_cast<std::size_t>(b / 64)] |= std::uint64_t{1} << (b % 64);
    search_all_ = blocks <= kBlocksSearchedWhole;
  }

  Real value(std::int32_t c) const { return values_[c]; }

  // The row itself, entry c holding tableau column c, for a caller that
  // updates it in place and then calls changed(c) for every entry it wrote.
  Real* values() { return values_.data(); }
  void changed(std::int32_t c) {
    if (!search_all_ && c >= 2) mark(c - 1);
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
    if (!search_all_) mark(k);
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
    if (search_all_) {
      for (std::size_t b = 0; b < block_winner_.size(); ++b)
        block_winner_[b] = block_search(static_cast<std::int32_t>(b));
    } else {
      for (std::size_t w = 0; w < dirty_.size(); ++w) {
        for (std::uint64_t word = dirty_[w]; word != 0; word &= word - 1) {
          const auto b = static_cast<std::int32_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(word)));
          block_winner_[static_cast<std::size_t>(b)] = block_search(b);
        }
        dirty_[w] = 0;
      }
    }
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
  // A row of at most this many blocks is searched whole every time: an
  // exchange on a small, dense tableau changes most of its entries, and
  // searching every block costs less than marking each change.
  static constexpr std::int32_t kBlocksSearchedWhole = 16;

  // Column index k (1..n) has changed: its block is searched again.
  void mark(std::int32_t k) {
    const auto b = static_cast<std::uint32_t>(k - 1) / kBlock;
    const std::uint64_t bit = std::uint64_t{1} << (b % 64);
    // Columns come in increasing order, many to a block: testing first
    // keeps the marks of one block from waiting on each other's stores.
    if ((dirty_[b / 64] & bit) == 0) dirty_[b / 64] |= bit;
  }

  // The winner of block b among its candidates that are not NaN (0: none).
  std::int32_t block_search(std::int32_t b) const {
    const std::int32_t first = b * kBlock + 1;
    const std::int32_t last = first + kBlock - 1 < n_ ? first + kBlock - 1 : n_;
    return earliest_largest(values_.data() + 1, candidate_.data(), first, last);
  }

  std::int32_t n_ = 0;
  std::vector<Real> values_;               // entry c: tableau column c (entry 0 unused)
  std::vector<std::uint8_t> candidate_;    // entry k: column index k is a candidate
  std::int32_t candidate_count_ = 0;
  std::vector<std::int32_t> block_winner_; // per block of column indices
  std::vector<std::uint64_t> dirty_;       // bit b % 64 of word b / 64: block b is to be searched again
  bool search_all_ = false;                 // no marks are kept: every block is searched
};

}  // namespace quarn::detail
