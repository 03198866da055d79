// The plain storage of the two-phase run: the tableau itself, with every
// step as the method states it.
#include "reference_simplex.hpp"

#include <cstdint>
#include <vector>

#include "lp/detail/exchange.hpp"
#include "lp/detail/simplx_call.hpp"
#include "lp/detail/tableau_ref.hpp"
#include "lp/detail/two_phase_run.hpp"

namespace simplex_testing {

namespace {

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

  Real rhs(std::int32_t i) const { return t_(i + 1, 1); }

  void start() {
    candidate_rows_.resize(static_cast<std::size_t>(m_));
    for (std::int32_t i = 1; i <= m_; ++i) candidate_rows_[i - 1] = i;
  }

  void fill_work_row(std::int32_t le) {
    for (std::int32_t c = 1; c <= n_ + 1; ++c) {
      Real sum = 0;
      for (std::int32_t i = le + 1; i <= m_; ++i) sum = sum + t_(i + 1, c);
      t_(m_ + 2, c) = -sum;
    }
  }

  void entering_column(bool work, const std::vector<std::int32_t>& candidates, std::int32_t& kp, Real& v) const {
    quarn::simp1(data_, row_capacity_, col_capacity_, work ? m_ + 1 : 0, candidates.data(),
                 static_cast<std::int32_t>(candidates.size()), 0, kp, v);
  }

  void largest_magnitude_column(std::int32_t row, const std::vector<std::int32_t>& candidates, std::int32_t& kp,
                                Real& v) const {
    quarn::simp1(data_, row_capacity_, col_capacity_, row, candidates.data(),
                 static_cast<std::int32_t>(candidates.size()), 1, kp, v);
  }

  void ratio_test(std::int32_t /*last_row*/, std::int32_t kp, std::int32_t& ip, Real& ratio) const {
    quarn::simp2(data_, m_, n_, row_capacity_, col_capacity_, candidate_rows_.data(), m_, kp, ip, ratio);
  }

  bool exchange(std::int32_t last_row, std::int32_t ip, std::int32_t kp) {
    quarn::detail::dense_exchange(data_, row_capacity_, last_row, n_, ip, kp);
    return true;
  }

  void convert_column(std::int32_t kp) {
    t_(m_ + 2, kp + 1) = t_(m_ + 2, kp + 1) + Real(1);
    for (std::int32_t r = 1; r <= m_ + 2; ++r) t_(r, kp + 1) = -t_(r, kp + 1);
  }

  void remove_candidate(std::int32_t /*kp*/) {}
  void end_work_row() {}

  void negate_row(std::int32_t i) {
    for (std::int32_t c = 1; c <= n_ + 1; ++c) t_(i + 1, c) = -t_(i + 1, c);
  }

  Real phase_value(bool phase_one) const { return t_(phase_one ? m_ + 2 : 1, 1); }

  void finish() {}

 private:
  Real* data_;
  quarn::detail::TableauRef<Real> t_;
  std::int32_t m_;
  std::int32_t n_;
  std::int32_t row_capacity_;
  std::int32_t col_capacity_;
  std::vector<std::int32_t> candidate_rows_;  // always 1..m in order
};

}  // namespace

template <typename Real>
void reference_simplx(Real* tableau, std::int32_t row_count, std::int32_t var_count, std::int32_t row_capacity,
                      std::int32_t col_capacity, std::int32_t le_count, std::int32_t ge_count, std::int32_t eq_count,
                      std::int32_t& outcome, std::int32_t* nonbasic, std::int32_t* basic,
                      const quarn::SimplexOptions<Real>& options) {
  if (!quarn::detail::begin_simplx_call(tableau, row_count, var_count, row_capacity, col_capacity, le_count,
                                        ge_count, eq_count, nonbasic, basic, options.print_var_count)) {
    outcome = -1;
    return;
  }
  PlainTableau<Real> storage(tableau, row_count, var_count, row_capacity, col_capacity);
  quarn::detail::TwoPhaseRun<Real, PlainTableau<Real>> run(storage, row_count, var_count, le_count, ge_count,
                                                           eq_count, nonbasic, basic, options);
  outcome = run.solve();
}

template void reference_simplx<float>(float*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                      std::int32_t, std::int32_t, std::int32_t&, std::int32_t*, std::int32_t*,
                                      const quarn::SimplexOptions<float>&);
template void reference_simplx<double>(double*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                       std::int32_t, std::int32_t, std::int32_t, std::int32_t&, std::int32_t*,
                                       std::int32_t*, const quarn::SimplexOptions<double>&);

}  // namespace simplex_testing
