// The exchange (pivot) of the simplex tableau in two forms: the dense
// exchange, which rewrites every entry of the selected rectangle, and the
// sparse exchange, which rewrites only the entries whose row has a non-zero
// pivot-column entry and whose column has a non-zero pivot-row entry.
//
// Why the sparse exchange gives the dense result. An entry outside that
// rectangle is, in the dense exchange, x - a * p with a the old pivot-row
// entry of its column and p the scaled pivot-column entry of its row, one of
// them exactly zero. When the other is finite the product is a zero and
// x - (+-0) is x, except that a zero x may change its sign. So the sparse
// exchange leaves every value as the dense one makes it, up to the sign of
// zeros. Should a factor not be finite (an infinity or NaN in the pivot row,
// or a scaled pivot-column entry that overflows), the product of a zero and
// that factor is NaN. A pivot-column factor reaches every column, so the
// sparse exchange checks them all before it writes anything and hands such
// an exchange to the dense one. A pivot-row factor reaches only its own
// column: on a tableau whose columns lie close together, that column alone
// is updated over every row as the dense exchange updates it; on one whose
// columns lie far apart (see sparse_exchange.cpp) the pivot row is read
// first and such an exchange goes to the dense one as well.
//
// Why the sign of a zero is never seen. Every routine of the solver uses
// tableau values only in additions, subtractions, multiplications, negation,
// magnitudes, comparisons and divisions by a pivot-column entry or pivot
// entry that is non-zero; for all of these, operands equal up to the sign of
// zeros give results equal up to the sign of zeros (and comparisons give the
// same answer, since -0 == +0). The caller of simplx reads T(1, 1) and the
// right-hand sides of basic rows, and must print them with no sign on a
// value that is or rounds to zero. The same holds for NaN payloads: the
// solver only compares NaNs, and a caller must print every NaN alike.
//
// Row patterns. To find the non-zeros of a pivot row without a pass over
// every column (a strided pass in this layout), the sparse exchange can keep,
// for each constraint row, a bit set of the columns that may be non-zero in
// it (a superset, never missing a non-zero). An exchange changes a row's
// entries only if the row's pivot-column entry is non-zero, and then only in
// the columns of the pivot row's pattern, so that row's pattern becomes the
// union of both; the pivot row keeps its own. A dense fallback rebuilds the
// patterns from the tableau.
//
// Terms: row offsets inside a column are zero-based (offset r - 1 holds
// T(r, c)); columns are tableau columns from 1. The caller guarantees that
// the pivot entry is non-zero and that the storage holds the selected range.
#pragma once

#include <cstdint>
#include <vector>

namespace lp::detail {

// The exchange as the method states it, over rows 1..last_row + 1 and
// columns 1..last_col + 1, entry by entry (down columns, which are
// contiguous here): every entry of the range is rewritten. Its values are
// the ones the sparse exchange must give.
template <typename Real>
void dense_exchange(Real* tableau, std::int32_t row_capacity, std::int32_t last_row, std::int32_t last_col,
                    std::int32_t pivot_row, std::int32_t pivot_col);

// The pivot row's non-zero entry in one column, as it was before the exchange.
template <typename Real>
struct PivotRowEntry {
  std::int32_t column;  // tableau column
  Real value;
};

template <typename Real>
class SparseExchange {
 public:
  // Without row patterns: each exchange finds the pivot row's non-zeros by a
  // pass over every column of the range.
  SparseExchange() = default;

  // Keeps row patterns for the constraint rows 1..row_count (tableau rows
  // 2..row_count + 1) over the columns 1..var_count + 1, built from the
  // tableau as it is now. Every later change of the tableau's zero pattern
  // must come through exchange(); changes that keep zeros zero (sign
  // reversals, the work row) need no notice.
  void track_rows(const Real* tableau, std::int32_t row_capacity, std::int32_t row_count, std::int32_t var_count);

  // The exchange at constraint row pivot_row and column index pivot_col over
  // rows 1..last_row + 1 and columns 1..last_col + 1, equal to dense_exchange
  // up to the sign of zeros. Returns false when it had to run the dense
  // exchange (a factor that is not finite, see above); changed_columns() is
  // then not meaningful and every column may have changed.
  bool exchange(Real* tableau, std::int32_t row_capacity, std::int32_t last_row, std::int32_t last_col,
                std::int32_t pivot_row, std::int32_t pivot_col);

  // The same exchange with tableau row 1, and row last_row + 1 when
  // last_row_copy is given, held outside the tableau: entry c of a copy
  // stands for that row's entry in column c, and the tableau's own entries of
  // those rows are stale, except in the pivot column, where they must be
  // current on entry. The copies are updated with the same operations in
  // place of those rows; the tableau's entries of those rows stay as they
  // are, except in the pivot column. A dense fallback writes the copies into
  // the tableau first and reads them back after, so that they stay the rows'
  // values in every case.
  bool exchange(Real* tableau, std::int32_t row_capacity, std::int32_t last_row, std::int32_t last_col,
                std::int32_t pivot_row, std::int32_t pivot_col, Real* first_row_copy, Real* last_row_copy);

  // Finds the rows among 1..last_row + 1 whose entry in column index
  // pivot_col is not zero (NaN counts as non-zero), for a ratio test to read
  // and for the next exchange in that column over the same rows, which then
  // needs no scan of its own. The tableau must not change in between.
  void find_column_nonzeros(const Real* tableau, std::int32_t row_capacity, std::int32_t last_row,
                            std::int32_t pivot_col);
  // The constraint rows (1..row_count) among the rows found, increasing.
  const std::int32_t* nonzero_constraint_rows(std::int32_t row_count, std::int32_t& count) const;

  // The columns other than the pivot column whose entries the last sparse
  // exchange rewrote (those with a non-zero pivot-row entry), in increasing
  // order, with their old pivot-row entries.
  const std::vector<PivotRowEntry<Real>>& changed_columns() const { return pivot_row_entries_; }

  // Whether every factor of the last exchange was finite. Only then did it
  // leave every entry outside the rows with a non-zero pivot-column entry and
  // the columns with a non-zero pivot-row entry as it was; a factor that is
  // not finite gives the entries it meets in other rows or columns 0 x inf,
  // which is NaN, as the dense exchange does (also where exchange() returns
  // true).
  bool factors_were_finite() const { return factors_finite_; }

  // Whether tableau column c may be non-zero in constraint row i (tracked
  // rows only).
  bool may_be_nonzero(std::int32_t i, std::int32_t c) const { return (row_bits(i)[word_of(c)] >> bit_of(c)) & 1u; }
  // The words of row i's pattern: bit (c - 1) % 64 of word (c - 1) / 64 is
  // column c.
  const std::uint64_t* row_bits(std::int32_t i) const {
    return bits_.data() + static_cast<std::size_t>(i - 1) * words_per_row_;
  }
  std::int32_t words_per_row() const { return words_per_row_; }
  bool tracking() const { return tracked_rows_ > 0; }

  static std::int32_t word_of(std::int32_t c) { return (c - 1) / 64; }
  static std::int32_t bit_of(std::int32_t c) { return (c - 1) % 64; }

 private:
  std::uint64_t* mutable_row_bits(std::int32_t i) {
    return bits_.data() + static_cast<std::size_t>(i - 1) * words_per_row_;
  }
  void rebuild_patterns(const Real* tableau, std::int32_t row_capacity);
  // Gathers the pivot row's non-zeros; false if one of them is not finite.
  bool gather_pivot_row(const Real* tableau, std::int32_t row_capacity, std::int32_t last_col, std::int32_t ip,
                        std::int32_t kc);
  // Whether every scaled entry of the found rows (the pivot row aside) is
  // finite.
  bool scaled_column_is_finite(const Real* pcol, Real piv, std::int32_t ip) const;
  void merge_patterns(std::int32_t ip);
  // Room for the pivot-row entries of `columns` columns, kept from exchange
  // to exchange.
  PivotRowEntry<Real>* gather_space(std::int32_t columns);
  // The words of the pivot row's pattern that are not zero, up to column col_end.
  void collect_pivot_words(std::int32_t ip, std::int32_t col_end);
  // Puts every pivot-row column whose old entry is not finite into every
  // tracked row's pattern.
  void mark_columns_not_finite();
  // The dense exchange with the copied rows written into the tableau before
  // and read back after, and the patterns rebuilt.
  void exchange_densely(Real* tableau, std::int32_t row_capacity, std::int32_t last_row, std::int32_t last_col,
                        std::int32_t pivot_row, std::int32_t pivot_col, Real* first_row_copy, Real* last_row_copy);

  std::int32_t tracked_rows_ = 0;
  std::int32_t tracked_cols_ = 0;
  std::int32_t words_per_row_ = 0;
  std::vector<std::uint64_t> bits_;

  // Work storage, kept for the next exchanges (sized by track_rows, else on
  // first use).
  std::vector<PivotRowEntry<Real>> pivot_row_entries_;
  std::vector<PivotRowEntry<Real>> gathered_;  // where the gathers write, before the kept entries are copied
  // Row offsets with a non-zero entry in column index found_col_ among the
  // first found_rows_end_ rows, increasing (found_col_ 0: none found).
  std::vector<std::int32_t> nonzero_rows_;
  bool factors_finite_ = true;  // of the last exchange
  std::int32_t found_col_ = 0;
  std::int32_t found_rows_end_ = 0;
  std::vector<std::int32_t> runs_;         // [begin, end) pairs of row offsets that are updated
  std::vector<std::int32_t> pivot_words_;  // words of the pivot row's pattern that are not zero
};

}  // namespace lp::detail
