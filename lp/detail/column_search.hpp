// The entering-column search, in one place: the rule (largest_entry), the
// contiguous row copy that answers the signed search without reading every
// candidate column each time (SearchedRow), and the search of one group of
// columns inside it (earliest_largest).
//
// The rule: the largest entry of one row over a list of column indices,
// earliest list entry first among equal maxima; simp1 applies it to the
// tableau row itself, the block storage to a row gathered from a block. The
// row is read through a function of the column index, so that the same
// comparisons run on the tableau row or on a copy of it.
//
// SearchedRow. The rule, in signed mode, walks the candidate
// columns in increasing order and lets an entry x win when x - best > 0. With
// gradual underflow that difference is 0 only when x == best and positive
// only when x > best, and both tests are false when either side is NaN; so
// an entry wins exactly when x > best. Under that rule the winner of a list
// split into consecutive parts is found from the winners of the parts: a
// later part's winner takes over when its value is greater than the earlier
// winner's. The copy therefore keeps the winner of every column group (64
// consecutive column indices), searches again only the groups whose entries
// changed since the last search (every group, for a row of a few groups),
// and then walks the group winners. A NaN never wins; a NaN in the first
// candidate column, which is taken without a test, stays whatever comes
// after it, as in the plain walk.
//
// Terms: tableau column c holds column index k = c - 1; the candidates are
// column indices 1..n, removed one by one, never added back. The caller
// keeps the copy equal to the tableau row by calling set() for every column
// whose entry changes.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lp::detail {

// entry(c) is the row's entry in column index c. An empty list reports
// best_col 0 and best_value 0.
template <typename Real, typename Entry>
void largest_entry(Entry entry, const std::int32_t* col_list, std::int32_t list_count, std::int32_t abs_mode,
                   std::int32_t& best_col, Real& best_value) {
  if (list_count <= 0) {
    // No column left to enter: the callers read a best entry of 0.
    best_col = 0;
    best_value = 0;
    return;
  }
  best_col = col_list[0];
  best_value = entry(best_col);
  for (std::int32_t k = 1; k < list_count; ++k) {
    const std::int32_t c = col_list[k];
    const Real x = entry(c);
    // The test value is a difference rounded to Real and compared with 0, so
    // an entry wins only when it exceeds the best so far after rounding.
    const Real test =
        abs_mode == 0 ? static_cast<Real>(x - best_value) : static_cast<Real>(std::abs(x) - std::abs(best_value));
    if (test > 0) {
      best_value = x;
      best_col = c;
    }
  }
}

// The earliest k in first..last with candidate[k] set whose entry
// entries[k] is not NaN and is the largest of those; 0 when there is none.
// Defined for float and double.
template <typename Real>
std::int32_t earliest_largest(const Real* entries, const std::uint8_t* candidate, std::int32_t first,
                              std::int32_t last);

template <typename Real>
class SearchedRow {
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
    const std::int32_t groups = (n + kGroupColumns - 1) / kGroupColumns;
    group_winner_.assign(static_cast<std::size_t>(groups), 0);
    dirty_.assign(static_cast<std::size_t>((groups + 63) / 64), 0);
    for (std::int32_t g = 0; g < groups; ++g) dirty_[static_cast<std::size_t>(g / 64)] |= std::uint64_t{1} << (g % 64);
    search_all_ = groups <= kGroupsSearchedWhole;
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
      for (std::size_t g = 0; g < group_winner_.size(); ++g)
        group_winner_[g] = group_search(static_cast<std::int32_t>(g));
    } else {
      for (std::size_t w = 0; w < dirty_.size(); ++w) {
        for (std::uint64_t word = dirty_[w]; word != 0; word &= word - 1) {
          const auto g = static_cast<std::int32_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(word)));
          group_winner_[static_cast<std::size_t>(g)] = group_search(g);
        }
        dirty_[w] = 0;
      }
    }
    // The first candidate is taken without a test; a NaN there stays, since
    // nothing compares greater than NaN.
    kp = first_candidate;
    v = values_[first_candidate + 1];
    for (const std::int32_t w : group_winner_) {
      if (w != 0 && values_[w + 1] > v) {
        kp = w;
        v = values_[w + 1];
      }
    }
  }

 private:
  // The column indices of one group.
  static constexpr std::int32_t kGroupColumns = 64;
  // A row of at most this many groups is searched whole every time: an
  // exchange on a small, dense tableau changes most of its entries, and
  // searching every group costs less than marking each change.
  static constexpr std::int32_t kGroupsSearchedWhole = 16;

  // Column index k (1..n) has changed: its group is searched again.
  void mark(std::int32_t k) {
    const auto g = static_cast<std::uint32_t>(k - 1) / kGroupColumns;
    const std::uint64_t bit = std::uint64_t{1} << (g % 64);
    // Columns come in increasing order, many to a group: testing first
    // keeps the marks of one group from waiting on each other's stores.
    if ((dirty_[g / 64] & bit) == 0) dirty_[g / 64] |= bit;
  }

  // The winner of group g among its candidates that are not NaN (0: none).
  std::int32_t group_search(std::int32_t g) const {
    const std::int32_t first = g * kGroupColumns + 1;
    const std::int32_t last = first + kGroupColumns - 1 < n_ ? first + kGroupColumns - 1 : n_;
    return earliest_largest(values_.data() + 1, candidate_.data(), first, last);
  }

  std::int32_t n_ = 0;
  std::vector<Real> values_;             // entry c: tableau column c (entry 0 unused)
  std::vector<std::uint8_t> candidate_;  // entry k: column index k is a candidate
  std::int32_t candidate_count_ = 0;
  std::vector<std::int32_t> group_winner_;  // per column group
  std::vector<std::uint64_t> dirty_;        // bit g % 64 of word g / 64: group g is to be searched again
  bool search_all_ = false;                 // no marks are kept: every group is searched
};

}  // namespace lp::detail
