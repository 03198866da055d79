// The reference solve of the tests: lp::simplx (or the tests' plain form of its
// method) on the whole tableau as assembled, unpadded and in place, read with
// the run's reader.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "lp/simplex.hpp"
#include "quarn/driver/lp_assembly.hpp"
#include "quarn/driver/solution.hpp"
#include "quarn/driver/study.hpp"
#include "quarn/driver/study_solve.hpp"
#include "quarn/driver/tableau.hpp"
#include "support/reference_simplex.hpp"

namespace plain {

enum class Method { simplx, reference };

template <typename Real>
std::optional<quarn::SolveResult> solve(const quarn::Study& study, const lp::SimplexOptions<Real>& options,
                                        Method method = Method::simplx) {
  const std::int32_t m = study.constraint_count;
  const std::int32_t n = study.variable_count;
  quarn::Tableau<Real> tableau;
  if (!quarn::create_tableau(m, n, tableau)) return std::nullopt;
  quarn::assemble_tableau(study, tableau);
  std::vector<std::int32_t> nonbasic(static_cast<std::size_t>(n));
  std::vector<std::int32_t> basic(static_cast<std::size_t>(m));
  auto* const solver = method == Method::simplx ? &lp::simplx<Real> : &simplex_testing::reference_simplx<Real>;
  const lp::SimplexResult r =
      solver(lp::Tableau<Real>{tableau.entries.data(), m, n, tableau.row_capacity, tableau.col_capacity},
             lp::RowKinds{0, 0, m}, lp::Basis{nonbasic.data(), basic.data()}, options);
  return quarn::read_solve(study, r.outcome, tableau.at(1, 1), quarn::variable_values(tableau, basic, n));
}

}  // namespace plain
