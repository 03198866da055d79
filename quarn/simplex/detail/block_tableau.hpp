// The storage of the simplex run (two_phase_run.hpp) for a tableau held in
// independent blocks (block_simplex.hpp says what a block is and why the
// method's steps can run in one block at a time).
//
// Each block's tableau holds its rows and columns whole, its objective and
// work rows included, and is exchanged with the sparse exchange of record.
// The entering-column searches run over the whole program's objective and
// work rows, kept as contiguous copies (SearchedRow) that mirror the blocks'
// entries after every change; entry 1 of each copy is the whole program's
// corner entry T(1, 1) or T(m + 2, 1), which lives only there: before an
// exchange it goes into the block's corner, the exchange updates it with the
// block's pivot-row constant and scaled pivot-column entry, exactly the
// operands of the whole tableau's exchange, and it comes back after.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "quarn/simplex/block_simplex.hpp"
#include "quarn/simplex/detail/column_search.hpp"
#include "quarn/simplex/detail/exchange.hpp"
#include "quarn/simplex/detail/run_state.hpp"
#include "quarn/simplex/simplex.hpp"
#include "quarn/simplex/detail/tableau_ref.hpp"

namespace quarn::detail {

template <typename Real>
class BlockTableau {
 public:
  BlockTableau(std::vector<TableauBlock<Real>>& blocks, std::int32_t m, std::int32_t n, Real objective_start,
               const BlockRunOptions& run)
      : blocks_(blocks),
        m_(m),
        n_(n),
        objective_start_(objective_start),
        stop_(run.stop),
        threads_(run.threads),
        exchangers_(blocks.size()) {}

  // Whether every row and column belongs to exactly one block, in increasing
  // order within each block; builds the maps from the whole program's numbers
  // to the blocks'.
  bool map_blocks() {
    row_block_.assign(static_cast<std::size_t>(m_) + 1, -1);
    row_local_.assign(static_cast<std::size_t>(m_) + 1, 0);
    col_block_.assign(static_cast<std::size_t>(n_) + 1, -1);
    col_local_.assign(static_cast<std::size_t>(n_) + 1, 0);
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      const TableauBlock<Real>& block = blocks_[b];
      if (block.rows < 0 || block.vars < 0 || block.tableau == nullptr ||
          block.row_capacity < static_cast<std::int64_t>(block.rows) + 2)
        return false;
      if ((block.rows > 0 && block.row_numbers == nullptr) || (block.vars > 0 && block.column_numbers == nullptr))
        return false;
      if (!claim(block.row_numbers, block.rows, m_, static_cast<std::int32_t>(b), row_block_, row_local_) ||
          !claim(block.column_numbers, block.vars, n_, static_cast<std::int32_t>(b), col_block_, col_local_))
        return false;
    }
    for (std::int32_t i = 1; i <= m_; ++i)
      if (row_block_[i] < 0) return false;
    for (std::int32_t k = 1; k <= n_; ++k)
      if (col_block_[k] < 0) return false;
    return true;
  }

  Real rhs(std::int32_t i) const { return row_entry(i, 1); }

  void start() {
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      const TableauBlock<Real>& block = blocks_[b];
      exchangers_[b].track_rows(block.tableau, block.row_capacity, block.rows, block.vars);
    }
    std::vector<Real> row = gather_row(false);
    row[0] = objective_start_;
    objective_row_.assign(row.data(), 1, n_);
    candidate_.assign(static_cast<std::size_t>(n_) + 1, 1);
  }

  void fill_work_row(std::int32_t le) {
    // Each column's sum runs down its block's rows in the whole program's
    // order; the rows of other blocks hold zeros there, which would leave it
    // as it is (up to the sign of a zero sum). Zeros are skipped, as the
    // whole tableau's sum skips them.
    for (const TableauBlock<Real>& block : blocks_) {
      const TableauRef<Real> t(block.tableau, block.row_capacity);
      for (std::int32_t c = 2; c <= block.vars + 1; ++c) {
        Real sum = 0;
        for (std::int32_t r = 1; r <= block.rows; ++r) {
          if (block.row_numbers[r - 1] <= le) continue;
          const Real x = t(r + 1, c);
          if (x != 0) sum = sum + x;
        }
        t(block.rows + 2, c) = -sum;
      }
    }
    Real constants = 0;
    for (std::int32_t i = le + 1; i <= m_; ++i) {
      const Real x = rhs(i);
      if (x != 0) constants = constants + x;
    }
    std::vector<Real> row = gather_row(true);
    row[0] = -constants;
    work_row_.assign(row.data(), 1, n_);
    work_live_ = true;
  }

  void entering_column(bool work, const std::vector<std::int32_t>& candidates, std::int32_t& kp, Real& v) {
    SearchedRow<Real>& row = work ? work_row_ : objective_row_;
    row.best(candidates.empty() ? 0 : candidates.front(), kp, v);
  }

  // The search by magnitude over the whole row: the entries of other blocks'
  // columns are zeros, which never win against the first candidate's entry
  // (|0| - |best| is not positive), so the search over the first candidate
  // and the block's own candidates, in order, has the same result.
  void largest_magnitude_column(std::int32_t row, const std::vector<std::int32_t>& candidates, std::int32_t& kp,
                                Real& v) {
    const TableauBlock<Real>& block = blocks_[static_cast<std::size_t>(row_block_[row])];
    search_list_.clear();
    if (!candidates.empty()) {
      // Every candidate is at least the first, so the block's candidates
      // follow it in the whole list's order.
      const std::int32_t first = candidates.front();
      search_list_.push_back(first);
      for (std::int32_t k = 1; k <= block.vars; ++k) {
        const std::int32_t column = block.column_numbers[k - 1];
        if (candidate_[column] && column != first) search_list_.push_back(column);
      }
    }
    largest_entry([this, row](std::int32_t c) { return row_entry(row, c + 1); }, search_list_.data(),
                  static_cast<std::int32_t>(search_list_.size()), 1, kp, v);
  }

  void ratio_test(std::int32_t last_row, std::int32_t kp, std::int32_t& ip, Real& ratio) {
    const std::size_t b = static_cast<std::size_t>(col_block_[kp]);
    const std::int32_t local_row = local_ratio_test(b, local_last_row(blocks_[b], last_row), col_local_[kp], ratio);
    ip = local_row == 0 ? 0 : blocks_[b].row_numbers[local_row - 1];
  }

  bool exchange(std::int32_t last_row, std::int32_t ip, std::int32_t kp) {
    if (stopped()) return false;
    const std::size_t b = static_cast<std::size_t>(row_block_[ip]);
    if (col_block_[kp] != static_cast<std::int32_t>(b)) return false;
    const TableauBlock<Real>& block = blocks_[b];
    const TableauRef<Real> t(block.tableau, block.row_capacity);
    const std::int32_t local_last = local_last_row(block, last_row);
    const bool work = local_last == block.rows + 1;
    t(1, 1) = objective_row_.value(1);
    if (work) t(block.rows + 2, 1) = work_row_.value(1);
    if (!local_exchange(b, local_last, row_local_[ip], col_local_[kp])) return false;
    mirror(block, 1, work);
    for (const auto& entry : exchangers_[b].changed_columns()) mirror(block, entry.column, work);
    mirror(block, col_local_[kp] + 1, work);
    return true;
  }

  void convert_column(std::int32_t kp) {
    const std::size_t b = static_cast<std::size_t>(col_block_[kp]);
    local_convert_column(b, col_local_[kp] + 1);
    mirror(blocks_[b], col_local_[kp] + 1, work_live_);
  }

  void remove_candidate(std::int32_t kp) {
    candidate_[kp] = 0;
    objective_row_.remove(kp);
    work_row_.remove(kp);
  }

  void end_work_row() { work_live_ = false; }

  void negate_row(std::int32_t i) {
    const TableauBlock<Real>& block = blocks_[static_cast<std::size_t>(row_block_[i])];
    const TableauRef<Real> t(block.tableau, block.row_capacity);
    const std::int32_t r = row_local_[i] + 1;
    for (std::int32_t c = 1; c <= block.vars + 1; ++c) t(r, c) = -t(r, c);
  }

  Real phase_value(bool phase_one) const { return phase_one ? work_row_.value(1) : objective_row_.value(1); }

  void finish() {}

  // Carries out, at the start of a phase, the steps that the blocks can take
  // on their own, on several threads (block_run_ahead.cpp); nothing when the
  // call asked for no threads.
  void run_ahead(bool phase_one, RunState<Real>& state);

  // ----- Steps inside one block, in its local numbers, for the runs ahead.
  std::size_t block_count() const { return blocks_.size(); }
  const TableauBlock<Real>& block(std::size_t b) const { return blocks_[b]; }
  bool stopped() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }
  bool is_candidate(std::int32_t k) const { return candidate_[k] != 0; }
  void set_candidate(std::int32_t k, bool candidate) { candidate_[k] = candidate ? 1 : 0; }

  // The earliest largest entry of local row r over the block's candidate
  // columns: local column index kp (0: no candidate) and its entry v. False
  // when one of the entries is NaN.
  bool local_entering_column(std::size_t b, std::int32_t r, std::int32_t& kp, Real& v) const {
    const TableauBlock<Real>& block = blocks_[b];
    const TableauRef<Real> t(block.tableau, block.row_capacity);
    kp = 0;
    v = 0;
    for (std::int32_t k = 1; k <= block.vars; ++k) {
      if (!candidate_[block.column_numbers[k - 1]]) continue;
      const Real x = t(r, k + 1);
      if (std::isnan(x)) return false;
      if (kp == 0 || x > v) {
        kp = k;
        v = x;
      }
    }
    return true;
  }

  // simp2 in local column kp over the block's rows, ahead of an exchange over
  // local rows 1..local_last + 1: the local pivot row, 0 for none.
  std::int32_t local_ratio_test(std::size_t b, std::int32_t local_last, std::int32_t kp, Real& ratio) {
    const TableauBlock<Real>& block = blocks_[b];
    SparseExchange<Real>& exchanger = exchangers_[b];
    exchanger.find_column_nonzeros(block.tableau, block.row_capacity, local_last, kp);
    std::int32_t count = 0;
    const std::int32_t* rows = exchanger.nonzero_constraint_rows(block.rows, count);
    std::int32_t local_row = 0;
    simp2(block.tableau, block.rows, block.vars, block.row_capacity, block.vars + 1, rows, count, kp, local_row,
          ratio);
    return local_row;
  }

  bool local_exchange(std::size_t b, std::int32_t local_last, std::int32_t ip, std::int32_t kp) {
    const TableauBlock<Real>& block = blocks_[b];
    // A factor that is not finite writes NaN into other blocks' entries in
    // the whole tableau, which the blocks do not hold: the caller gives up.
    return exchangers_[b].exchange(block.tableau, block.row_capacity, local_last, block.vars, ip, kp) &&
           exchangers_[b].factors_were_finite();
  }

  // The artificial that left now stands in local column c: the work row
  // stops counting it and the column changes sign.
  void local_convert_column(std::size_t b, std::int32_t c) {
    const TableauBlock<Real>& block = blocks_[b];
    const TableauRef<Real> t(block.tableau, block.row_capacity);
    t(block.rows + 2, c) = t(block.rows + 2, c) + Real(1);
    for (std::int32_t r = 1; r <= block.rows + 2; ++r) t(r, c) = -t(r, c);
  }

  // Starts block b's row patterns afresh, after its tableau was put back.
  void retrack(std::size_t b) {
    const TableauBlock<Real>& block = blocks_[b];
    exchangers_[b] = SparseExchange<Real>();
    exchangers_[b].track_rows(block.tableau, block.row_capacity, block.rows, block.vars);
  }

  // Makes the row copies the blocks' rows again, with the corner entries
  // given and the removed candidates removed; phase one's work row too.
  void rebuild_copies(Real objective_corner, Real work_corner, bool phase_one) {
    std::vector<Real> row = gather_row(false);
    row[0] = objective_corner;
    objective_row_.assign(row.data(), 1, n_);
    if (phase_one) {
      row = gather_row(true);
      row[0] = work_corner;
      work_row_.assign(row.data(), 1, n_);
    }
    for (std::int32_t k = 1; k <= n_; ++k) {
      if (candidate_[k]) continue;
      objective_row_.remove(k);
      work_row_.remove(k);
    }
  }

 private:
  // Enters the block's numbers into a map; false on a number out of range,
  // taken twice or out of order.
  static bool claim(const std::int32_t* numbers, std::int32_t count, std::int32_t limit, std::int32_t b,
                    std::vector<std::int32_t>& owner, std::vector<std::int32_t>& local) {
    for (std::int32_t k = 1; k <= count; ++k) {
      const std::int32_t x = numbers[k - 1];
      if (x < 1 || x > limit || owner[x] >= 0 || (k > 1 && x <= numbers[k - 2])) return false;
      owner[x] = b;
      local[x] = k;
    }
    return true;
  }

  // The whole tableau's entry T(i + 1, c) of constraint row i and tableau
  // column c (1: the constants), which is zero outside the row's block.
  Real row_entry(std::int32_t i, std::int32_t c) const {
    const TableauBlock<Real>& block = blocks_[static_cast<std::size_t>(row_block_[i])];
    const TableauRef<Real> t(block.tableau, block.row_capacity);
    if (c == 1) return t(row_local_[i] + 1, 1);
    if (col_block_[c - 1] != row_block_[i]) return Real(0);
    return t(row_local_[i] + 1, col_local_[c - 1] + 1);
  }

  // The whole program's objective row (work false) or work row, from the
  // blocks; entry c - 1 holds tableau column c, entry 0 is left 0.
  std::vector<Real> gather_row(bool work) const {
    std::vector<Real> row(static_cast<std::size_t>(n_) + 1, Real(0));
    for (const TableauBlock<Real>& block : blocks_) {
      const TableauRef<Real> t(block.tableau, block.row_capacity);
      const std::int32_t r = work ? block.rows + 2 : 1;
      for (std::int32_t k = 1; k <= block.vars; ++k) row[static_cast<std::size_t>(block.column_numbers[k - 1])] = t(r, k + 1);
    }
    return row;
  }

  // The block's last row that takes part in an exchange over the whole
  // program's rows 1..last_row + 1: the work row takes part in phase one.
  std::int32_t local_last_row(const TableauBlock<Real>& block, std::int32_t last_row) const {
    return last_row == m_ + 1 ? block.rows + 1 : block.rows;
  }

  // Copies the block's entries of local column c in the objective row (and
  // the work row) into the copies; column 1 is the corner entry.
  void mirror(const TableauBlock<Real>& block, std::int32_t c, bool work) {
    const TableauRef<Real> t(block.tableau, block.row_capacity);
    const std::int32_t whole_col = c == 1 ? 1 : block.column_numbers[c - 2] + 1;
    objective_row_.set(whole_col, t(1, c));
    if (work) work_row_.set(whole_col, t(block.rows + 2, c));
  }

  std::vector<TableauBlock<Real>>& blocks_;
  std::int32_t m_;
  std::int32_t n_;
  Real objective_start_;
  const std::atomic<bool>* stop_;  // the caller's request to give up
  unsigned threads_;               // for the runs ahead; 0: none
  bool work_live_ = false;

  // Whole-program row i and column index k: their block, and their local
  // number in it.
  std::vector<std::int32_t> row_block_;
  std::vector<std::int32_t> row_local_;
  std::vector<std::int32_t> col_block_;
  std::vector<std::int32_t> col_local_;
  std::vector<std::uint8_t> candidate_;  // column index k may still enter

  std::vector<SparseExchange<Real>> exchangers_;
  SearchedRow<Real> objective_row_;
  SearchedRow<Real> work_row_;
  std::vector<std::int32_t> search_list_;
};

}  // namespace quarn::detail
