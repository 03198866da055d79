/*
 * Carries out the steps of a simplex run on a tableau split into blocks. map_blocks must succeed
 * first, because the later steps translate whole-program numbers through its maps. Ratio tests and
 * exchanges then work in local numbers on the block that owns the column, while the
 * entering-column search reads whole-program copies of the objective and work rows. exchange and
 * convert_column refresh those copies themselves; the local_ steps leave them stale, so a caller
 * that uses these directly must finish with rebuild_copies.
 */
#include "lp/detail/block_tableau.hpp"

#include <cstdint>
#include <vector>

#include "lp/simplex.hpp"

namespace lp::detail {

template <typename Real>
bool BlockTableau<Real>::map_blocks() {
  // Numbers start at 1, so index 0 goes unused; block -1 marks a number not claimed yet.
  row_block_.assign(static_cast<std::size_t>(m_) + 1, -1);
  row_local_.assign(static_cast<std::size_t>(m_) + 1, 0);
  col_block_.assign(static_cast<std::size_t>(n_) + 1, -1);
  col_local_.assign(static_cast<std::size_t>(n_) + 1, 0);
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    const TableauBlock<Real>& block = blocks_[b];
    // A block with 3 rows needs a capacity of 5: the objective row, the 3 constraint rows and the
    // work row. The sum is 64-bit, so a huge row count cannot overflow.
    if (block.rows < 0 || block.vars < 0 || block.tableau == nullptr ||
        block.row_capacity < static_cast<std::int64_t>(block.rows) + 2)
      return false;
    if ((block.rows > 0 && block.row_numbers == nullptr) || (block.vars > 0 && block.column_numbers == nullptr))
      return false;
    if (!claim(block.row_numbers, block.rows, m_, static_cast<std::int32_t>(b), row_block_, row_local_) ||
        !claim(block.column_numbers, block.vars, n_, static_cast<std::int32_t>(b), col_block_, col_local_))
      return false;
  }
  // claim has already refused duplicates, so what remains is to find gaps: with m_ = 3 and rows 1
  // and 3 claimed, row 2 still holds -1.
  for (std::int32_t i = 1; i <= m_; ++i)
    if (row_block_[i] < 0) return false;
  for (std::int32_t k = 1; k <= n_; ++k)
    if (col_block_[k] < 0) return false;
  return true;
}

template <typename Real>
void BlockTableau<Real>::fill_work_row(std::int32_t le) {
  // Each column's sum runs down its block's rows in the whole program's
  // order; the rows of other blocks hold zeros there, which would leave it
  // as it is (up to the sign of a zero sum). Zeros are skipped, as the
  // whole tableau's sum skips them.
  for (const TableauBlock<Real>& block : blocks_) {
    const TableauRef<Real> t(block.tableau, block.row_capacity);
    for (std::int32_t c = 2; c <= block.vars + 1; ++c) {
      Real sum = 0;
      for (std::int32_t r = 1; r <= block.rows; ++r) {
        // Rows up to le add nothing to the work row. With le = 2, a block with rows 1, 3 and 4 and
        // entries 7, 5 and -2 in this column gets -(5 - 2) = -3.
        if (block.row_numbers[r - 1] <= le) continue;
        const Real x = t(r + 1, c);
        if (x != 0) sum = sum + x;
      }
      t(block.rows + 2, c) = -sum;
    }
  }
  // The constants are summed across blocks in whole-program row order, not block by block, because
  // floating-point sums depend on the order.
  Real constants = 0;
  for (std::int32_t i = le + 1; i <= m_; ++i) {
    const Real x = rhs(i);
    if (x != 0) constants = constants + x;
  }
  // This reads the work rows written by the loop above, so it must come after it.
  std::vector<Real> row = gather_row(true);
  row[0] = -constants;
  work_row_.assign(row.data(), 1, n_);
  // From here until end_work_row, convert_column also refreshes the work row's copy.
  work_live_ = true;
}

// Just the first element of candidates is used, and the rest come from candidate_, so the two must
// describe the same set.
template <typename Real>
void BlockTableau<Real>::largest_magnitude_column(std::int32_t row, const std::vector<std::int32_t>& candidates,
                                                  std::int32_t& kp, Real& v) {
  const TableauBlock<Real>& block = blocks_[static_cast<std::size_t>(row_block_[row])];
  search_list_.clear();
  if (!candidates.empty()) {
    // Every candidate is at least the first, so the block's candidates
    // follow it in the whole list's order.
    const std::int32_t first = candidates.front();
    // The first candidate is listed even when another block holds it. row_entry then gives 0 for
    // it, and if the block's entries are zeros too, it is still the column the whole-row search
    // would settle on.
    search_list_.push_back(first);
    for (std::int32_t k = 1; k <= block.vars; ++k) {
      const std::int32_t column = block.column_numbers[k - 1];
      if (candidate_[column] && column != first) search_list_.push_back(column);
    }
  }
  largest_entry([this, row](std::int32_t c) { return row_entry(row, c + 1); }, search_list_.data(),
                static_cast<std::int32_t>(search_list_.size()), 1, kp, v);
}

// Rows of other blocks hold zeros in column kp, so testing the owning block is enough. Local row
// 0, meaning no pivot row, is passed on as 0 and must not index row_numbers.
template <typename Real>
void BlockTableau<Real>::ratio_test(std::int32_t last_row, std::int32_t kp, std::int32_t& ip, Real& ratio) {
  const std::size_t b = static_cast<std::size_t>(col_block_[kp]);
  const std::int32_t local_row = local_ratio_test(b, local_last_row(blocks_[b], last_row), col_local_[kp], ratio);
  ip = local_row == 0 ? 0 : blocks_[b].row_numbers[local_row - 1];
}

template <typename Real>
bool BlockTableau<Real>::exchange(std::int32_t last_row, std::int32_t ip, std::int32_t kp) {
  if (stopped()) return false;
  const std::size_t b = static_cast<std::size_t>(row_block_[ip]);
  // A pivot whose row and column lie in different blocks would be a zero of the whole tableau.
  if (col_block_[kp] != static_cast<std::int32_t>(b)) return false;
  const TableauBlock<Real>& block = blocks_[b];
  const TableauRef<Real> t(block.tableau, block.row_capacity);
  const std::int32_t local_last = local_last_row(block, last_row);
  const bool work = local_last == block.rows + 1;
  // The block's own corner is out of date once another block has pivoted, so the current value is
  // loaded before the exchange changes it.
  t(1, 1) = objective_row_.value(1);
  if (work) t(block.rows + 2, 1) = work_row_.value(1);
  // A failure here skips the mirroring, so the copies may no longer match the block and the run
  // cannot go on from this state.
  if (!local_exchange(b, local_last, row_local_[ip], col_local_[kp])) return false;
  mirror(block, 1, work);
  // entry.column is already a tableau column, whereas col_local_ holds a column index and needs
  // the + 1 below.
  for (const auto& entry : exchangers_[b].changed_columns()) mirror(block, entry.column, work);
  mirror(block, col_local_[kp] + 1, work);
  return true;
}

template <typename Real>
void BlockTableau<Real>::convert_column(std::int32_t kp) {
  const std::size_t b = static_cast<std::size_t>(col_block_[kp]);
  local_convert_column(b, col_local_[kp] + 1);
  mirror(blocks_[b], col_local_[kp] + 1, work_live_);
}

template <typename Real>
std::int32_t BlockTableau<Real>::local_ratio_test(std::size_t b, std::int32_t local_last, std::int32_t kp,
                                                  Real& ratio) {
  const TableauBlock<Real>& block = blocks_[b];
  SparseExchange<Real>& exchanger = exchangers_[b];
  // The search for nonzeros reaches local_last, which can include the work row, but simp2 is given
  // just the constraint rows among them, since the objective and work rows must not become pivot
  // rows.
  exchanger.find_column_nonzeros(block.tableau, block.row_capacity, local_last, kp);
  std::int32_t count = 0;
  const std::int32_t* rows = exchanger.nonzero_constraint_rows(block.rows, count);
  std::int32_t local_row = 0;
  simp2(block.tableau, block.rows, block.vars, block.row_capacity, block.vars + 1, rows, count, kp, local_row, ratio);
  return local_row;
}

template <typename Real>
bool BlockTableau<Real>::local_exchange(std::size_t b, std::int32_t local_last, std::int32_t ip, std::int32_t kp) {
  // The left side must run first: factors_were_finite is asked about the exchange just made.
  const TableauBlock<Real>& block = blocks_[b];
  // A factor that is not finite writes NaN into other blocks' entries in
  // the whole tableau, which the blocks do not hold: the caller gives up.
  return exchangers_[b].exchange(block.tableau, block.row_capacity, local_last, block.vars, ip, kp) &&
         exchangers_[b].factors_were_finite();
}

template <typename Real>
void BlockTableau<Real>::local_convert_column(std::size_t b, std::int32_t c) {
  const TableauBlock<Real>& block = blocks_[b];
  const TableauRef<Real> t(block.tableau, block.row_capacity);
  // The 1 is added before the sign change: a work entry of 0.25 becomes 1.25 and then -1.25, while
  // the reverse order would give 0.75.
  t(block.rows + 2, c) = t(block.rows + 2, c) + Real(1);
  for (std::int32_t r = 1; r <= block.rows + 2; ++r) t(r, c) = -t(r, c);
}

template <typename Real>
void BlockTableau<Real>::retrack(std::size_t b) {
  const TableauBlock<Real>& block = blocks_[b];
  // What the old exchanger tracked belongs to the overwritten entries, so it is replaced whole
  // before the rows are tracked again.
  exchangers_[b] = SparseExchange<Real>();
  exchangers_[b].track_rows(block.tableau, block.row_capacity, block.rows, block.vars);
}

template <typename Real>
void BlockTableau<Real>::rebuild_copies(Real objective_corner, Real work_corner, bool phase_one) {
  std::vector<Real> row = gather_row(false);
  // gather_row leaves entry 0 at zero, and the blocks' own corners are not the program's, so the
  // caller has to supply the value.
  row[0] = objective_corner;
  objective_row_.assign(row.data(), 1, n_);
  if (phase_one) {
    row = gather_row(true);
    row[0] = work_corner;
    work_row_.assign(row.data(), 1, n_);
  }
  // assign takes in all n_ columns, so the removals have to be repeated after it; otherwise a
  // dropped artificial could enter again.
  for (std::int32_t k = 1; k <= n_; ++k) {
    if (candidate_[k]) continue;
    objective_row_.remove(k);
    work_row_.remove(k);
  }
}

template <typename Real>
bool BlockTableau<Real>::claim(const std::int32_t* numbers, std::int32_t count, std::int32_t limit, std::int32_t b,
                               std::vector<std::int32_t>& owner, std::vector<std::int32_t>& local) {
  for (std::int32_t k = 1; k <= count; ++k) {
    const std::int32_t x = numbers[k - 1];
    // The range test stands before owner[x] to keep the index valid. Numbers 2, 5, 4 fail at 4, as
    // 4 <= 5. Other steps rely on the increasing order, such as the column sums in fill_work_row.
    // A failure leaves the maps partly filled.
    if (x < 1 || x > limit || owner[x] >= 0 || (k > 1 && x <= numbers[k - 2])) return false;
    owner[x] = b;
    local[x] = k;
  }
  return true;
}

template <typename Real>
Real BlockTableau<Real>::row_entry(std::int32_t i, std::int32_t c) const {
  const TableauBlock<Real>& block = blocks_[static_cast<std::size_t>(row_block_[i])];
  const TableauRef<Real> t(block.tableau, block.row_capacity);
  if (c == 1) return t(row_local_[i] + 1, 1);
  // Tableau column c belongs to column index c - 1, as column 1 holds the constants.
  if (col_block_[c - 1] != row_block_[i]) return Real(0);
  return t(row_local_[i] + 1, col_local_[c - 1] + 1);
}

template <typename Real>
std::vector<Real> BlockTableau<Real>::gather_row(bool work) const {
  std::vector<Real> row(static_cast<std::size_t>(n_) + 1, Real(0));
  for (const TableauBlock<Real>& block : blocks_) {
    const TableauRef<Real> t(block.tableau, block.row_capacity);
    const std::int32_t r = work ? block.rows + 2 : 1;
    for (std::int32_t k = 1; k <= block.vars; ++k)
      row[static_cast<std::size_t>(block.column_numbers[k - 1])] = t(r, k + 1);
  }
  return row;
}

template <typename Real>
void BlockTableau<Real>::mirror(const TableauBlock<Real>& block, std::int32_t c, bool work) {
  const TableauRef<Real> t(block.tableau, block.row_capacity);
  // Local column 4 is the block's third column index; if column_numbers[2] is 7, the entry goes to
  // whole-program column 8.
  const std::int32_t whole_col = c == 1 ? 1 : block.column_numbers[c - 2] + 1;
  objective_row_.set(whole_col, t(1, c));
  if (work) work_row_.set(whole_col, t(block.rows + 2, c));
}

// The header declares these two instantiations extern, so another Real type needs a line both
// there and here, besides one for run_ahead in block_run_ahead.cpp.
template class BlockTableau<float>;
template class BlockTableau<double>;

}  // namespace lp::detail
