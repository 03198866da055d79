// The sparse exchange: only the rows with a non-zero pivot-column entry and
// the columns with a non-zero pivot-row entry are rewritten (see
// exchange.hpp for why that gives the dense result).
//
// The updated rows are held as runs of consecutive row offsets, so that the
// inner loop runs down a contiguous piece of a column and vectorises; rows
// with a zero pivot-column entry that fall in a short gap between two
// non-zero rows join the run (x - a * 0 is x for finite a, up to the sign of
// a zero), which keeps the runs few and long. The pivot row stays inside a
// run; its entry is set after the run's update.
//
// Two forms of the column work. On a tableau whose columns lie close
// together (a block's small tableau) one pass reads each candidate column's
// pivot-row entry and updates the column at once, its pivot-row entry and
// its entries of the copied rows included. On a tableau whose columns lie
// far apart (a large whole tableau) the pivot row is gathered first, so that
// the update can give the hardware fetch hints for the columns ahead.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "lp/detail/exchange.hpp"
#include "lp/detail/tableau_ref.hpp"
#include "lp/detail/vector_dispatch.hpp"

namespace lp::detail {

namespace {

// Rows with a zero pivot-column entry between two updated rows join one run
// when there are at most this many of them.
constexpr std::int32_t kLongestJoinedGap = 8;

// Columns at least this far apart are not fetched ahead by the hardware: the
// exchange then reads the pivot row first and gives fetch hints for the
// columns it updates next. Closer columns are updated in one pass.
constexpr std::size_t kFarApartBytes = 4096;

template <typename Real>
bool is_finite(Real x) {
  return std::fabs(x) <= std::numeric_limits<Real>::max();  // false for NaN
}

// x[i] = x[i] - a * p[i] for i in [0, count): the dense exchange's operation.
template <typename Real>
inline __attribute__((always_inline)) void subtract_multiple(Real* __restrict x, const Real* __restrict p, Real a,
                                                             std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) x[i] = x[i] - a * p[i];
}

// Chunks: 32 bytes of consecutive entries, element by element the same
// IEEE operations as on single entries (without AVX the compiler does them
// as two halves).
typedef float FloatChunk __attribute__((vector_size(32)));
typedef double DoubleChunk __attribute__((vector_size(32)));
template <typename Real>
using Chunk = std::conditional_t<sizeof(Real) == 4, FloatChunk, DoubleChunk>;

// result = x - a * p over one chunk from x and p (factor holds a in every
// place). Chunks are passed by reference only: passing them by value would
// depend on the instruction set.
template <typename Real>
inline __attribute__((always_inline)) void chunk_step(const Real* x, const Real* p, const Chunk<Real>& factor,
                                                      Chunk<Real>& result) {
  Chunk<Real> xs;
  Chunk<Real> ps;
  std::memcpy(&xs, x, sizeof xs);
  std::memcpy(&ps, p, sizeof ps);
  result = xs - factor * ps;
}

// subtract_multiple in whole chunks. A count that is not a multiple of the
// chunk takes one more chunk that ends at the last entry and overlaps the
// chunk before it: it is computed from the entries as they are on entry and
// stored last, so that the entries it shares with that chunk get the same
// value twice, and no entry is done one by one.
template <typename Real>
inline __attribute__((always_inline)) void subtract_multiple_in_chunks(Real* __restrict x, const Real* __restrict p,
                                                                       Real a, std::int32_t count) {
  constexpr std::int32_t width = sizeof(Chunk<Real>) / sizeof(Real);
  if (count < width) {
    subtract_multiple(x, p, a, count);
    return;
  }
  const Chunk<Real> factor = Chunk<Real>{} + a;
  const std::int32_t last = count - width;
  Chunk<Real> last_chunk;
  chunk_step(x + last, p + last, factor, last_chunk);
  for (std::int32_t i = 0; i < last; i += width) {
    Chunk<Real> chunk;
    chunk_step(x + i, p + i, factor, chunk);
    std::memcpy(x + i, &chunk, sizeof chunk);
  }
  std::memcpy(x + last, &last_chunk, sizeof last_chunk);
}

// The column work of both forms below has an AVX2 form and a baseline one
// (vector_dispatch.hpp), which give the same bits.

// The two-pass form, for columns far apart: the rectangle, for every
// gathered pivot-row entry its column's updated rows, and with it, while the
// column is at hand, the pivot row's new entry and the entries of the rows
// held in copies.
template <typename Real>
struct ColumnExtras {
  std::int32_t pivot_offset;  // the pivot row's offset; its entry becomes -a * pivot_reciprocal
  Real pivot_reciprocal;
  Real* first_copy;  // nullptr when there is no copy or its pivot-column entry is zero
  Real first_factor;
  Real* last_copy;
  Real last_factor;
};

template <typename Real>
inline __attribute__((always_inline)) void update_rectangle_body(Real* tableau, std::size_t row_capacity,
                                                                 const Real* pcol, const PivotRowEntry<Real>* entries,
                                                                 std::size_t entry_count, const std::int32_t* runs,
                                                                 std::size_t run_bounds,
                                                                 const ColumnExtras<Real>& extras) {
  // The columns lie far apart, so the hardware does not fetch the next one
  // ahead; a hint a few columns ahead hides part of the wait.
  constexpr std::size_t kAhead = 4;
  constexpr std::size_t kLine = 64 / sizeof(Real);
  const std::int32_t ip = extras.pivot_offset;
  const Real piv = extras.pivot_reciprocal;
  Real* const first_copy = extras.first_copy;
  Real* const last_copy = extras.last_copy;
  for (std::size_t e = 0; e < entry_count; ++e) {
    if (e + kAhead < entry_count) {
      const Real* next = tableau + static_cast<std::size_t>(entries[e + kAhead].column - 1) * row_capacity;
      for (std::size_t k = 0; k < run_bounds; k += 2)
        for (std::int32_t i = runs[k]; i < runs[k + 1]; i += static_cast<std::int32_t>(kLine))
          __builtin_prefetch(next + i, 1);
    }
    const std::int32_t c = entries[e].column;
    Real* col = tableau + static_cast<std::size_t>(c - 1) * row_capacity;
    const Real a = entries[e].value;
    for (std::size_t k = 0; k < run_bounds; k += 2) {
      const std::int32_t begin = runs[k];
      subtract_multiple(col + begin, pcol + begin, a, runs[k + 1] - begin);
    }
    // A run may pass over the pivot row; its entry is set here, after.
    col[ip] = -a * piv;
    if (first_copy != nullptr) first_copy[c] = first_copy[c] - a * extras.first_factor;
    if (last_copy != nullptr) last_copy[c] = last_copy[c] - a * extras.last_factor;
  }
}

#if LP_HAS_AVX2_FORM
template <typename Real>
LP_AVX2 void update_rectangle_avx2(Real* tableau, std::size_t row_capacity, const Real* pcol,
                                   const PivotRowEntry<Real>* entries, std::size_t entry_count,
                                   const std::int32_t* runs, std::size_t run_bounds, const ColumnExtras<Real>& extras) {
  update_rectangle_body(tableau, row_capacity, pcol, entries, entry_count, runs, run_bounds, extras);
}
#endif

template <typename Real>
void update_rectangle(Real* tableau, std::size_t row_capacity, const Real* pcol, const PivotRowEntry<Real>* entries,
                      std::size_t entry_count, const std::int32_t* runs, std::size_t run_bounds,
                      const ColumnExtras<Real>& extras) {
#if LP_HAS_AVX2_FORM
  if (cpu_has_avx2()) {
    update_rectangle_avx2(tableau, row_capacity, pcol, entries, entry_count, runs, run_bounds, extras);
    return;
  }
#endif
  update_rectangle_body(tableau, row_capacity, pcol, entries, entry_count, runs, run_bounds, extras);
}

// The one-pass form of the exchange for tableaus whose columns lie close
// together: every candidate column's pivot-row entry a is read, and when it
// is not zero the column is updated at once, its pivot-row entry set and its
// entries of the copied rows updated, so that the pivot row is not read in a
// pass of its own first.
//
// A column whose a is not finite (which the exchange cannot know before it
// reads it) is updated over every row, as the dense exchange updates it: its
// rows with a zero pivot-column factor then take 0 * a, which is NaN, just as
// there. Every other column is untouched by such an a, so the result is the
// dense one without a fall-back.
template <typename Real>
struct ColumnPass {
  Real* tableau;
  std::size_t row_capacity;
  const Real* pcol;  // scaled, except at the pivot row, which still holds the pivot
  const std::int32_t* runs;
  std::size_t run_bounds;
  std::int32_t ip;  // the pivot row's offset
  Real piv;         // the pivot's reciprocal
  std::int32_t rows_end;
  std::int32_t first_copied;  // offsets of the rows held in copies (-1: none)
  std::int32_t last_copied;
  Real* first_copy;   // nullptr: none
  Real first_factor;  // the copied row's pivot-column entry, scaled
  Real* last_copy;
  Real last_factor;
};

// Column c's update for a finite a over the runs; single_run tells that
// there is exactly one, whose bounds the caller then keeps at hand.
template <typename Real, bool single_run>
inline __attribute__((always_inline)) void update_runs(const ColumnPass<Real>& pass, Real* col, Real a,
                                                       std::int32_t begin, std::int32_t count) {
  if (single_run) {
    subtract_multiple_in_chunks(col + begin, pass.pcol + begin, a, count);
    return;
  }
  for (std::size_t k = 0; k < pass.run_bounds; k += 2) {
    const std::int32_t first = pass.runs[k];
    subtract_multiple(col + first, pass.pcol + first, a, pass.runs[k + 1] - first);
  }
}

template <typename Real, bool single_run>
inline __attribute__((always_inline)) void update_column(const ColumnPass<Real>& pass, std::int32_t c, Real a,
                                                         std::int32_t begin, std::int32_t count) {
  Real* col = pass.tableau + static_cast<std::size_t>(c - 1) * pass.row_capacity;
  if (is_finite(a)) {
    update_runs<Real, single_run>(pass, col, a, begin, count);
    // A zero factor leaves a copied row's entry as it is.
    if (pass.first_copy != nullptr && pass.first_factor != 0)
      pass.first_copy[c] = pass.first_copy[c] - a * pass.first_factor;
    if (pass.last_copy != nullptr && pass.last_factor != 0)
      pass.last_copy[c] = pass.last_copy[c] - a * pass.last_factor;
  } else {
    for (std::int32_t i = 0; i < pass.rows_end; ++i)
      if (i != pass.ip && i != pass.first_copied && i != pass.last_copied) col[i] = col[i] - a * pass.pcol[i];
    if (pass.first_copy != nullptr) pass.first_copy[c] = pass.first_copy[c] - a * pass.first_factor;
    if (pass.last_copy != nullptr) pass.last_copy[c] = pass.last_copy[c] - a * pass.last_factor;
  }
  // A run may pass over the pivot row; its entry is set here, after.
  col[pass.ip] = -a * pass.piv;
}

// Visits the candidate columns: those of the words of `bits` (a row pattern;
// nullptr: every column 1..col_end) up to col_end, the pivot column kc
// aside. Returns the number of non-zero pivot-row entries, which are listed
// in `out` in increasing column order; all_finite tells whether they all
// are finite.
template <typename Real, bool single_run>
inline __attribute__((always_inline)) std::size_t visit_columns(const ColumnPass<Real>& shared,
                                                                const std::uint64_t* bits, std::int32_t col_end,
                                                                std::int32_t kc, PivotRowEntry<Real>* out,
                                                                bool& all_finite) {
  // A copy of its own, which the stores into the tableau cannot be taken to
  // change, so that its fields stay in registers.
  const ColumnPass<Real> pass = shared;
  const std::int32_t begin = single_run ? pass.runs[0] : 0;
  const std::int32_t count = single_run ? pass.runs[1] - begin : 0;
  std::size_t kept = 0;
  bool finite = true;
  const Real* pivot_row = pass.tableau + pass.ip;
  auto visit = [&](std::int32_t c) {
    const Real a = pivot_row[static_cast<std::size_t>(c - 1) * pass.row_capacity];
    if (a == 0) return;  // NaN is not zero
    out[kept++] = {c, a};
    finite &= is_finite(a);
    update_column<Real, single_run>(pass, c, a, begin, count);
  };
  if (bits == nullptr) {
    for (std::int32_t c = 1; c <= col_end; ++c)
      if (c != kc) visit(c);
  } else {
    const std::int32_t last_word = (col_end - 1) / 64;
    for (std::int32_t w = 0; w <= last_word; ++w) {
      std::uint64_t word = bits[w];
      if (w == last_word && (col_end - 1) % 64 < 63) word &= (std::uint64_t{2} << ((col_end - 1) % 64)) - 1;
      if (w == (kc - 1) / 64) word &= ~(std::uint64_t{1} << ((kc - 1) % 64));
      for (; word != 0; word &= word - 1) visit(w * 64 + __builtin_ctzll(word) + 1);
    }
  }
  all_finite = finite;
  return kept;
}

template <typename Real>
inline __attribute__((always_inline)) std::size_t pass_columns_body(const ColumnPass<Real>& pass,
                                                                    const std::uint64_t* bits, std::int32_t col_end,
                                                                    std::int32_t kc, PivotRowEntry<Real>* out,
                                                                    bool& all_finite) {
  // One run is the common case (a pivot column without long stretches of
  // zeros); its bounds then stay fixed for every column.
  if (pass.run_bounds == 2) return visit_columns<Real, true>(pass, bits, col_end, kc, out, all_finite);
  return visit_columns<Real, false>(pass, bits, col_end, kc, out, all_finite);
}

#if LP_HAS_AVX2_FORM
template <typename Real>
LP_AVX2 std::size_t pass_columns_avx2(const ColumnPass<Real>& pass, const std::uint64_t* bits, std::int32_t col_end,
                                      std::int32_t kc, PivotRowEntry<Real>* out, bool& all_finite) {
  return pass_columns_body(pass, bits, col_end, kc, out, all_finite);
}
#endif

template <typename Real>
std::size_t pass_columns(const ColumnPass<Real>& pass, const std::uint64_t* bits, std::int32_t col_end, std::int32_t kc,
                         PivotRowEntry<Real>* out, bool& all_finite) {
#if LP_HAS_AVX2_FORM
  if (cpu_has_avx2()) return pass_columns_avx2(pass, bits, col_end, kc, out, all_finite);
#endif
  return pass_columns_body(pass, bits, col_end, kc, out, all_finite);
}

template <typename Real>
void scale(Real* x, Real factor, std::int32_t begin, std::int32_t end) {
  for (std::int32_t i = begin; i < end; ++i) x[i] = x[i] * factor;
}

// Splits the increasing non-zero row offsets into runs, leaving out the rows
// held in copies (first_copied, last_copied; -1 for none), and joining short
// gaps that do not hold one of those. The pivot row stays in: its entry is
// overwritten after the update, so the value a run computes there is never
// kept, and with it a pivot column without zeros gives one run per column.
void build_runs(const std::vector<std::int32_t>& rows, std::int32_t first_copied, std::int32_t last_copied,
                std::vector<std::int32_t>& runs) {
  runs.clear();
  // Rows without a gap (a pivot column without zeros) are one run, the
  // copied rows, which can only be the first and the last, aside.
  if (!rows.empty() && rows.back() - rows.front() + 1 == static_cast<std::int32_t>(rows.size())) {
    std::int32_t begin = rows.front();
    std::int32_t end = rows.back() + 1;
    if (begin == first_copied || begin == last_copied) ++begin;
    if (end - 1 == last_copied || end - 1 == first_copied) --end;
    if (begin < end) {
      runs.push_back(begin);
      runs.push_back(end);
    }
    return;
  }
  for (const std::int32_t r : rows) {
    if (r == first_copied || r == last_copied) continue;
    if (!runs.empty()) {
      const std::int32_t end = runs.back();
      const auto in_gap = [&](std::int32_t row) { return end <= row && row < r; };
      if (r - end <= kLongestJoinedGap && !in_gap(first_copied) && !in_gap(last_copied)) {
        runs.back() = r + 1;
        continue;
      }
    }
    runs.push_back(r);
    runs.push_back(r + 1);
  }
}

}  // namespace

template <typename Real>
void SparseExchange<Real>::track_rows(const Real* tableau, std::int32_t row_capacity, std::int32_t row_count,
                                      std::int32_t var_count) {
  tracked_rows_ = row_count;
  tracked_cols_ = var_count + 1;
  words_per_row_ = (tracked_cols_ + 63) / 64;
  rebuild_patterns(tableau, row_capacity);
  // Work storage at its largest, so that no exchange allocates.
  const auto rows = static_cast<std::size_t>(row_count) + 2;
  nonzero_rows_.reserve(rows);
  runs_.reserve(2 * rows);
  pivot_row_entries_.reserve(static_cast<std::size_t>(tracked_cols_));
  gathered_.resize(static_cast<std::size_t>(tracked_cols_));
  pivot_words_.reserve(static_cast<std::size_t>(words_per_row_));
}

template <typename Real>
void SparseExchange<Real>::rebuild_patterns(const Real* tableau, std::int32_t row_capacity) {
  bits_.assign(static_cast<std::size_t>(tracked_rows_) * static_cast<std::size_t>(words_per_row_), 0);
  const TableauRef<const Real> t(tableau, row_capacity);
  for (std::int32_t c = 1; c <= tracked_cols_; ++c) {
    const Real* col = t.column(c);
    const std::uint64_t bit = std::uint64_t{1} << bit_of(c);
    const std::int32_t word = word_of(c);
    // Offset i holds constraint row i (tableau row i + 1). NaN counts as
    // non-zero. Most entries are zero: a stretch of rows is first tested as
    // a whole (without branches, so that the test vectorises).
    constexpr std::int32_t kStretch = 32;
    for (std::int32_t first = 1; first <= tracked_rows_; first += kStretch) {
      const std::int32_t end = std::min(first + kStretch, tracked_rows_ + 1);
      bool any = false;
      for (std::int32_t i = first; i < end; ++i) any |= col[i] != 0;
      if (!any) continue;
      // Without a branch on each entry: the zeros of a stretch that holds a
      // non-zero fall in no regular order.
      for (std::int32_t i = first; i < end; ++i) mutable_row_bits(i)[word] |= col[i] != 0 ? bit : std::uint64_t{0};
    }
  }
}

template <typename Real>
bool SparseExchange<Real>::gather_pivot_row(const Real* tableau, std::int32_t row_capacity, std::int32_t last_col,
                                            std::int32_t ip, std::int32_t kc) {
  const TableauRef<const Real> t(tableau, row_capacity);
  const std::int32_t col_end = last_col + 1;  // the last tableau column of the range
  // Every candidate column is written at the next free place and kept only
  // when its entry is not zero (NaN counts as non-zero), without a branch
  // on the entry: the zeros of a pivot row fall in no regular order.
  PivotRowEntry<Real>* out = gather_space(col_end);
  std::size_t kept = 0;
  bool finite = true;
  auto take = [&](std::int32_t c) {
    const Real a = t.column(c)[ip];
    out[kept] = {c, a};
    kept += a != 0 ? 1 : 0;
    finite &= is_finite(a);
  };
  if (!tracking()) {
    for (std::int32_t c = 1; c <= col_end; ++c)
      if (c != kc) take(c);
    pivot_row_entries_.assign(out, out + kept);
    return finite;
  }
  collect_pivot_words(ip, col_end);
  const std::uint64_t* bits = row_bits(ip);
  for (const std::int32_t w : pivot_words_) {
    std::uint64_t word = bits[w];
    // Columns past the range and the pivot column are not candidates.
    if (w == word_of(col_end) && bit_of(col_end) < 63) word &= (std::uint64_t{2} << bit_of(col_end)) - 1;
    if (w == word_of(kc)) word &= ~(std::uint64_t{1} << bit_of(kc));
    for (; word != 0; word &= word - 1) take(w * 64 + __builtin_ctzll(word) + 1);
  }
  pivot_row_entries_.assign(out, out + kept);
  return finite;
}

template <typename Real>
PivotRowEntry<Real>* SparseExchange<Real>::gather_space(std::int32_t columns) {
  // Grown once to the column range and never shrunk, so that no exchange
  // clears it; the entries kept are then copied into pivot_row_entries_.
  if (gathered_.size() < static_cast<std::size_t>(columns)) gathered_.resize(static_cast<std::size_t>(columns));
  return gathered_.data();
}

template <typename Real>
void SparseExchange<Real>::find_column_nonzeros(const Real* tableau, std::int32_t row_capacity, std::int32_t last_row,
                                                std::int32_t pivot_col) {
  const Real* col = TableauRef<const Real>(tableau, row_capacity).column(pivot_col + 1);
  nonzero_rows_.clear();
  for (std::int32_t o = 0; o <= last_row; ++o)
    if (col[o] != 0) nonzero_rows_.push_back(o);
  found_col_ = pivot_col;
  found_rows_end_ = last_row + 1;
}

template <typename Real>
const std::int32_t* SparseExchange<Real>::nonzero_constraint_rows(std::int32_t row_count, std::int32_t& count) const {
  // Offset i is constraint row i; the list is increasing, so the constraint
  // rows are one stretch of it.
  const auto begin = std::lower_bound(nonzero_rows_.begin(), nonzero_rows_.end(), 1);
  const auto end = std::upper_bound(begin, nonzero_rows_.end(), row_count);
  count = static_cast<std::int32_t>(end - begin);
  return nonzero_rows_.data() + (begin - nonzero_rows_.begin());
}

template <typename Real>
bool SparseExchange<Real>::scaled_column_is_finite(const Real* pcol, Real piv, std::int32_t ip) const {
  bool finite = true;
  for (const std::int32_t o : nonzero_rows_)
    if (o != ip) finite = finite && is_finite(static_cast<Real>(pcol[o] * piv));
  return finite;
}

template <typename Real>
void SparseExchange<Real>::merge_patterns(std::int32_t ip) {
  const std::uint64_t* pivot_bits = row_bits(ip);
  if (pivot_words_.empty()) return;
  // Most often the pivot row's non-zero words are one stretch, which is
  // merged by a plain loop over it (zero words change nothing).
  const std::int32_t lo = pivot_words_.front();
  const std::int32_t hi = pivot_words_.back();
  const bool one_stretch = hi - lo + 1 == static_cast<std::int32_t>(pivot_words_.size());
  for (const std::int32_t r : nonzero_rows_) {
    // The objective row and the work row have no pattern; the pivot row
    // keeps its own.
    if (r < 1 || r > tracked_rows_ || r == ip) continue;
    std::uint64_t* bits = mutable_row_bits(r);
    if (one_stretch) {
      for (std::int32_t w = lo; w <= hi; ++w) bits[w] |= pivot_bits[w];
    } else {
      for (const std::int32_t w : pivot_words_) bits[w] |= pivot_bits[w];
    }
  }
}

template <typename Real>
bool SparseExchange<Real>::exchange(Real* tableau, std::int32_t row_capacity, std::int32_t last_row,
                                    std::int32_t last_col, std::int32_t pivot_row, std::int32_t pivot_col) {
  return exchange(tableau, row_capacity, last_row, last_col, pivot_row, pivot_col, nullptr, nullptr);
}

template <typename Real>
bool SparseExchange<Real>::exchange(Real* tableau, std::int32_t row_capacity, std::int32_t last_row,
                                    std::int32_t last_col, std::int32_t pivot_row, std::int32_t pivot_col,
                                    Real* first_row_copy, Real* last_row_copy) {
  const TableauRef<Real> t(tableau, row_capacity);
  const std::int32_t ip = pivot_row;
  const std::int32_t rows_end = last_row + 1;
  const std::int32_t kc = pivot_col + 1;
  Real* pcol = t.column(kc);
  const Real piv = static_cast<Real>(Real(1) / pcol[ip]);

  if (found_col_ != pivot_col || found_rows_end_ != rows_end)
    find_column_nonzeros(tableau, row_capacity, last_row, pivot_col);
  found_col_ = 0;           // the column changes below
  factors_finite_ = false;  // until the exchange has seen every factor

  // Nothing is written before every factor of the pivot column is known to
  // be finite. A found row whose scaled entry underflows to zero is updated
  // all the same, which leaves it as it is up to the sign of zeros.
  if (!is_finite(piv) || !scaled_column_is_finite(pcol, piv, ip)) {
    exchange_densely(tableau, row_capacity, last_row, last_col, ip, pivot_col, first_row_copy, last_row_copy);
    return false;
  }
  // Row offsets held in the copies (-1: none).
  const std::int32_t first_copied = first_row_copy != nullptr ? 0 : -1;
  const std::int32_t last_copied = last_row_copy != nullptr ? last_row : -1;
  const bool far_apart = static_cast<std::size_t>(row_capacity) * sizeof(Real) >= kFarApartBytes;
  // The two-pass form reads the pivot row before it writes anything; a
  // pivot-row entry that is not finite sends it to the dense exchange.
  if (far_apart && !gather_pivot_row(tableau, row_capacity, last_col, ip, kc)) {
    exchange_densely(tableau, row_capacity, last_row, last_col, ip, pivot_col, first_row_copy, last_row_copy);
    return false;
  }

  scale(pcol, piv, 0, ip);
  scale(pcol, piv, ip + 1, rows_end);
  build_runs(nonzero_rows_, first_copied, last_copied, runs_);
  const Real first_factor = first_row_copy != nullptr ? pcol[0] : Real(0);
  const Real last_factor = last_row_copy != nullptr ? pcol[last_row] : Real(0);
  if (far_apart) {
    // The copied rows take the same operation as the rest of their row; a
    // zero pivot-column entry leaves a row as it is, so such a copy is
    // passed over.
    ColumnExtras<Real> extras{ip, piv, nullptr, 0, nullptr, 0};
    if (first_factor != 0) extras = {ip, piv, first_row_copy, first_factor, nullptr, 0};
    if (last_factor != 0) {
      extras.last_copy = last_row_copy;
      extras.last_factor = last_factor;
    }
    update_rectangle(tableau, static_cast<std::size_t>(row_capacity), pcol, pivot_row_entries_.data(),
                     pivot_row_entries_.size(), runs_.data(), runs_.size(), extras);
    factors_finite_ = true;  // gather_pivot_row found every pivot-row entry finite
  } else {
    const ColumnPass<Real> pass{tableau,
                                static_cast<std::size_t>(row_capacity),
                                pcol,
                                runs_.data(),
                                runs_.size(),
                                ip,
                                piv,
                                rows_end,
                                first_copied,
                                last_copied,
                                first_row_copy,
                                first_factor,
                                last_row_copy,
                                last_factor};
    if (tracking()) collect_pivot_words(ip, last_col + 1);
    bool all_finite = true;
    // A pattern holds no column past the tracked ones.
    const std::int32_t col_end = tracking() ? std::min(last_col + 1, tracked_cols_) : last_col + 1;
    PivotRowEntry<Real>* out = gather_space(col_end);
    const std::size_t kept = pass_columns(pass, tracking() ? row_bits(ip) : nullptr, col_end, kc, out, all_finite);
    pivot_row_entries_.assign(out, out + kept);
    if (!all_finite && tracking()) mark_columns_not_finite();
    factors_finite_ = all_finite;
  }
  if (first_row_copy != nullptr) first_row_copy[kc] = pcol[0];
  if (last_row_copy != nullptr) last_row_copy[kc] = pcol[last_row];
  pcol[ip] = piv;
  if (tracking()) merge_patterns(ip);
  return true;
}

template <typename Real>
void SparseExchange<Real>::exchange_densely(Real* tableau, std::int32_t row_capacity, std::int32_t last_row,
                                            std::int32_t last_col, std::int32_t pivot_row, std::int32_t pivot_col,
                                            Real* first_row_copy, Real* last_row_copy) {
  const TableauRef<Real> t(tableau, row_capacity);
  for (std::int32_t c = 1; c <= last_col + 1; ++c) {
    if (first_row_copy != nullptr) t.column(c)[0] = first_row_copy[c];
    if (last_row_copy != nullptr) t.column(c)[last_row] = last_row_copy[c];
  }
  dense_exchange(tableau, row_capacity, last_row, last_col, pivot_row, pivot_col);
  for (std::int32_t c = 1; c <= last_col + 1; ++c) {
    if (first_row_copy != nullptr) first_row_copy[c] = t.column(c)[0];
    if (last_row_copy != nullptr) last_row_copy[c] = t.column(c)[last_row];
  }
  if (tracking()) rebuild_patterns(tableau, row_capacity);
}

template <typename Real>
void SparseExchange<Real>::collect_pivot_words(std::int32_t ip, std::int32_t col_end) {
  pivot_words_.clear();
  const std::uint64_t* bits = row_bits(ip);
  const std::int32_t last_word = std::min(word_of(col_end), words_per_row_ - 1);
  for (std::int32_t w = 0; w <= last_word; ++w)
    if (bits[w] != 0) pivot_words_.push_back(w);
}

template <typename Real>
void SparseExchange<Real>::mark_columns_not_finite() {
  // Such a column was updated over every row, so it may now be non-zero in
  // every row.
  for (const PivotRowEntry<Real>& entry : pivot_row_entries_) {
    if (is_finite(entry.value)) continue;
    const std::int32_t c = entry.column;
    if (c > tracked_cols_) continue;
    for (std::int32_t i = 1; i <= tracked_rows_; ++i) mutable_row_bits(i)[word_of(c)] |= std::uint64_t{1} << bit_of(c);
  }
}

template class SparseExchange<float>;
template class SparseExchange<double>;

}  // namespace lp::detail
