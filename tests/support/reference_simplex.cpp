// The plain storage of the two-phase run: the tableau itself, with every
// step as the method states it.
#include "reference_simplex.hpp"

#include <cstdint>
#include <vector>

#include "lp/detail/exchange.hpp"
#include "lp/detail/tableau_ref.hpp"
#include "lp/detail/two_phase_run.hpp"

namespace simplex_testing {

namespace {

// The storage handed to TwoPhaseRun, working in place on the caller's tableau. Row 1 is the
// objective, rows 2 to m + 1 the constraints and row m + 2 the work row; column 1 holds the
// constants.
template <typename Real>
class PlainTableau {
 public:
  PlainTableau(Real* tableau, std::int32_t m, std::int32_t n, std::int32_t row_capacity, std::int32_t col_capacity)
      : data_(tableau),
        t_(tableau, row_capacity),
        m_(m),
        n_(n),
        row_capacity_(row_capacity),
        col_capacity_(col_capacity) {}

  // Must run before ratio_test, which passes m_ entries of this list to simp2.
  void start() {
    candidate_rows_.resize(static_cast<std::size_t>(m_));
    for (std::int32_t i = 1; i <= m_; ++i) candidate_rows_[i - 1] = i;
  }

  // Puts the negated sum of constraints le + 1 to m in the work row. With m = 3 and le = 1,
  // entries 2 and 5 in rows 3 and 4 give -7 in row 5.
  void fill_work_row(std::int32_t le) {
    for (std::int32_t c = 1; c <= n_ + 1; ++c) {
      Real sum = 0;
      for (std::int32_t i = le + 1; i <= m_; ++i) sum = sum + t_(i + 1, c);
      t_(m_ + 2, c) = -sum;
    }
  }

  // simp1 is given rows counted from 0: 0 is the objective, row 1 of t_, and m_ + 1 is the work
  // row, m_ + 2 of t_.
  void entering_column(bool work, const std::vector<std::int32_t>& candidates, std::int32_t& kp, Real& v) const {
    lp::simp1(data_, row_capacity_, col_capacity_, work ? m_ + 1 : 0, candidates.data(),
              static_cast<std::int32_t>(candidates.size()), 0, kp, v);
  }

  void largest_magnitude_column(std::int32_t row, const std::vector<std::int32_t>& candidates, std::int32_t& kp,
                                Real& v) const {
    lp::simp1(data_, row_capacity_, col_capacity_, row, candidates.data(), static_cast<std::int32_t>(candidates.size()),
              1, kp, v);
  }

  // All m rows are offered each time, so last_row is not needed to narrow the search.
  void ratio_test(std::int32_t /*last_row*/, std::int32_t kp, std::int32_t& ip, Real& ratio) const {
    lp::simp2(data_, m_, n_, row_capacity_, col_capacity_, candidate_rows_.data(), m_, kp, ip, ratio);
  }

  bool exchange(std::int32_t last_row, std::int32_t ip, std::int32_t kp) {
    lp::detail::dense_exchange(data_, row_capacity_, last_row, n_, ip, kp);
    return true;
  }

  // The 1 is added before the sign change, and the order matters: -3 becomes -2 and then 2,
  // whereas negating first would give 4.
  void convert_column(std::int32_t kp) {
    t_(m_ + 2, kp + 1) = t_(m_ + 2, kp + 1) + Real(1);
    for (std::int32_t r = 1; r <= m_ + 2; ++r) t_(r, kp + 1) = -t_(r, kp + 1);
  }

  // Nothing to update: the candidates arrive as an argument at each search, and no copy is kept
  // here.
  void remove_candidate(std::int32_t /*kp*/) {}
  void end_work_row() {}

  // Column 1 is included, so the row's constant changes sign together with its coefficients.
  void negate_row(std::int32_t i) {
    for (std::int32_t c = 1; c <= n_ + 1; ++c) t_(i + 1, c) = -t_(i + 1, c);
  }

  Real phase_value(bool phase_one) const { return t_(phase_one ? m_ + 2 : 1, 1); }

  // Each step has already written to the tableau itself, so no results remain to be copied back.
  void finish() {}

 private:
  // The same memory as t_: the lp routines take the raw pointer, while single entries go through
  // t_.
  Real* data_;
  lp::detail::TableauRef<Real> t_;
  std::int32_t m_;
  std::int32_t n_;
  std::int32_t row_capacity_;
  std::int32_t col_capacity_;
  std::vector<std::int32_t> candidate_rows_;  // always 1..m in order
};

}  // namespace

// Refused input returns before the storage is built, with the report filled in and the outcome
// left at its default. Otherwise the solved tableau replaces the caller's input.
template <typename Real>
lp::SimplexResult reference_simplx(const lp::Tableau<Real>& tableau, lp::RowKinds kinds, lp::Basis basis,
                                   const lp::SimplexOptions<Real>& options) {
  lp::SimplexResult result;
  result.input = lp::check_input(tableau, kinds, basis);
  if (result.input.refused()) return result;
  PlainTableau<Real> storage(tableau.data, tableau.rows, tableau.vars, tableau.row_capacity, tableau.col_capacity);
  lp::detail::TwoPhaseRun<Real, PlainTableau<Real>> run(storage, tableau.rows, tableau.vars, kinds, basis, options);
  result.outcome = run.solve();
  return result;
}

template lp::SimplexResult reference_simplx<float>(const lp::Tableau<float>&, lp::RowKinds, lp::Basis,
                                                   const lp::SimplexOptions<float>&);
template lp::SimplexResult reference_simplx<double>(const lp::Tableau<double>&, lp::RowKinds, lp::Basis,
                                                    const lp::SimplexOptions<double>&);

}  // namespace simplex_testing
