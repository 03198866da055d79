// The storage of the simplex run (two_phase_run.hpp) for a tableau held in
// independent blocks (block_simplex.hpp says what a block is and why the
// method's steps can run in one block at a time).
//
// Each block's tableau holds its rows and columns whole, its objective and
// work rows included, and is exchanged with the sparse exchange
// (exchange.hpp).
// The entering-column searches run over the whole program's objective and
// work rows, kept as contiguous copies (SearchedRow) that mirror the blocks'
// entries after every change; entry 1 of each copy is the whole program's
// corner entry T(1, 1) or T(m + 2, 1), which lives only there: before an
// exchange it goes into the block's corner, the exchange updates it with the
// block's pivot-row constant and scaled pivot-column entry, exactly the
// operands of the whole tableau's exchange, and it comes back after.
//
// Compiled once, in block_tableau.cpp (the runs ahead in block_run_ahead.cpp),
// for float and double.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "lp/block_simplex.hpp"
#include "lp/detail/column_search.hpp"
#include "lp/detail/exchange.hpp"
#include "lp/detail/run_state.hpp"
#include "lp/detail/tableau_ref.hpp"
#include "lp/simplex.hpp"

namespace lp::detail {

template <typename Real>
class BlockTableau {
 public:
  BlockTableau(std::span<const TableauBlock<Real>> blocks, std::int32_t m, std::int32_t n, Real objective_start,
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
  bool map_blocks();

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

  void fill_work_row(std::int32_t le);

  void entering_column(bool work, const std::vector<std::int32_t>& candidates, std::int32_t& kp, Real& v) {
    SearchedRow<Real>& row = work ? work_row_ : objective_row_;
    row.best(candidates.empty() ? 0 : candidates.front(), kp, v);
  }

  // The search by magnitude over the whole row: the entries of other blocks'
  // columns are zeros, which never win against the first candidate's entry
  // (|0| - |best| is not positive), so the search over the first candidate
  // and the block's own candidates, in order, has the same result.
  void largest_magnitude_column(std::int32_t row, const std::vector<std::int32_t>& candidates, std::int32_t& kp,
                                Real& v);

  void ratio_test(std::int32_t last_row, std::int32_t kp, std::int32_t& ip, Real& ratio);

  bool exchange(std::int32_t last_row, std::int32_t ip, std::int32_t kp);

  void convert_column(std::int32_t kp);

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
  std::int32_t local_ratio_test(std::size_t b, std::int32_t local_last, std::int32_t kp, Real& ratio);

  bool local_exchange(std::size_t b, std::int32_t local_last, std::int32_t ip, std::int32_t kp);

  // The artificial that left now stands in local column c: the work row
  // stops counting it and the column changes sign.
  void local_convert_column(std::size_t b, std::int32_t c);

  // Starts block b's row patterns afresh, after its tableau was put back.
  void retrack(std::size_t b);

  // Makes the row copies the blocks' rows again, with the corner entries
  // given and the removed candidates removed; phase one's work row too.
  void rebuild_copies(Real objective_corner, Real work_corner, bool phase_one);

 private:
  // Enters the block's numbers into a map; false on a number out of range,
  // taken twice or out of order.
  static bool claim(const std::int32_t* numbers, std::int32_t count, std::int32_t limit, std::int32_t b,
                    std::vector<std::int32_t>& owner, std::vector<std::int32_t>& local);

  // The whole tableau's entry T(i + 1, c) of constraint row i and tableau
  // column c (1: the constants), which is zero outside the row's block.
  Real row_entry(std::int32_t i, std::int32_t c) const;

  // The whole program's objective row (work false) or work row, from the
  // blocks; entry c - 1 holds tableau column c, entry 0 is left 0.
  std::vector<Real> gather_row(bool work) const;

  // The block's last row that takes part in an exchange over the whole
  // program's rows 1..last_row + 1: the work row takes part in phase one.
  std::int32_t local_last_row(const TableauBlock<Real>& block, std::int32_t last_row) const {
    return last_row == m_ + 1 ? block.rows + 1 : block.rows;
  }

  // Copies the block's entries of local column c in the objective row (and
  // the work row) into the copies; column 1 is the corner entry.
  void mirror(const TableauBlock<Real>& block, std::int32_t c, bool work);

  std::span<const TableauBlock<Real>> blocks_;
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

extern template class BlockTableau<float>;
extern template class BlockTableau<double>;

}  // namespace lp::detail
