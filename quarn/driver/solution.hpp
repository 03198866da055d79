// Reading the solver's result back: the value of every variable from the
// final basis, the network of strengths, and the check that the values
// satisfy every equality of the program.
//
// A variable's value is the right-hand side of the first constraint row in
// which it is basic, else 0; numbers above N (the solver's artificial
// variables) name no variable. The strength of TF j on gene i is
// value(u_ij) - value(v_ij), held in double precision. The network is stored
// column by column: entry (i, j) at (j - 1) G + (i - 1).
//
// The check recomputes every equality in double precision from the study's
// slopes and TF levels and accepts a residual up to 1e-3 of the row's
// magnitude, max(1, |slope|, sum over j of |z| |a_ij|): a solve whose outcome
// is 0 but whose basis has drifted away from the constraints is not an
// optimum of the program.
#pragma once

#include <cstdint>
#include <vector>

#include "quarn/driver/study.hpp"
#include "quarn/driver/tableau.hpp"

namespace quarn {

// value(x) for x = 1..N at index x - 1, from the right-hand side of
// constraint row l, rhs(l), for l = 1..M. basic holds M entries.
template <typename Real, typename RightHandSide>
std::vector<Real> variable_values(RightHandSide rhs, const std::vector<std::int32_t>& basic,
                                  std::int32_t variable_count) {
  std::vector<Real> values(static_cast<std::size_t>(variable_count), Real{0});
  std::vector<bool> seen(values.size(), false);
  for (std::size_t l = 0; l < basic.size(); ++l) {
    const std::int32_t x = basic[l];
    if (x < 1 || x > variable_count || seen[static_cast<std::size_t>(x - 1)]) continue;
    seen[static_cast<std::size_t>(x - 1)] = true;  // the first row that names x gives its value
    values[static_cast<std::size_t>(x - 1)] = rhs(static_cast<std::int32_t>(l) + 1);
  }
  return values;
}

// The same from a whole tableau.
template <typename Real>
std::vector<Real> variable_values(const Tableau<Real>& tableau, const std::vector<std::int32_t>& basic,
                                  std::int32_t variable_count) {
  return variable_values<Real>([&tableau](std::int32_t l) { return tableau.at(l + 1, 1); }, basic, variable_count);
}

// The G x F network, column by column.
template <typename Real>
std::vector<double> network_of(const Study& study, const std::vector<Real>& values);

template <typename Real>
bool satisfies_equalities(const Study& study, const std::vector<Real>& values);

}  // namespace quarn
