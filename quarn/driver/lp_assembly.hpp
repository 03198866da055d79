// The linear program of a study, filled into the simplex tableau.
//
// For every data set k, gene i and interval t there is one equality
// constraint c, numbered data set by data set, gene by gene, interval by
// interval (c = T_k G + (i - 1)(n_k - 1) + t, T_k the intervals before data
// set k):
//     sum over j of z(k, j, t) (u_ij - v_ij) + w_c - s_c = slope(k, i, t),
// with z the TF level at the start of the interval. The objective minimises
// sum (w_c + s_c) + lambda sum (u_ij + v_ij); the tableau maximises its
// negation. Variable numbers (column = number + 1): w_c = c, s_c = M + c,
// u_ij = 2M + (i - 1)F + j, v_ij = 2M + GF + (i - 1)F + j.
//
// Constraint c is row c + 1, stored with its coefficients negated as the
// solver expects, and multiplied by -1 when its slope is negative so that
// every right-hand side is >= 0. Values enter the tableau converted to Real:
// with float that is the single-precision program whose solve comes first,
// with double the same program for the re-solve.
#pragma once

#include <cstdint>

#include "quarn/driver/study.hpp"
#include "quarn/driver/tableau.hpp"

namespace quarn {

// Variable numbers of the model, from 1.
struct VariableNumbers {
  std::int32_t constraint_count;  // M
  std::int32_t gene_count;        // G
  std::int32_t tf_count;          // F

  std::int32_t w(std::int32_t c) const { return c; }
  std::int32_t s(std::int32_t c) const { return constraint_count + c; }
  std::int32_t u(std::int32_t i, std::int32_t j) const { return 2 * constraint_count + (i - 1) * tf_count + j; }
  std::int32_t v(std::int32_t i, std::int32_t j) const { return u(i, j) + gene_count * tf_count; }
};

VariableNumbers variable_numbers(const Study& study);

// Fills a tableau created for the study's M and N (all entries 0 on entry).
template <typename Real>
void assemble_tableau(const Study& study, Tableau<Real>& tableau);

}  // namespace quarn
