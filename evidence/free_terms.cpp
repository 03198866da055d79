/*
 * Strips from row vectors whatever the intercept, the covariates and an optional per-target column
 * explain. free_basis builds the shared columns once, and clear_free_terms subtracts one
 * projection after another. That equals a joint least-squares fit only while the directions are
 * mutually orthogonal, so a caller must clear own of the basis before passing it in.
 */
#include "evidence/free_terms.hpp"

#include <cstddef>

namespace evidence {

namespace {

// `v` less its least-squares projection on `direction` (left as it is when
// the direction is zero).
void clear_of(Vector& v, const Vector& direction) {
  const double norm = dot(direction, direction);
  if (norm <= 0) return;
  const double share = dot(v, direction) / norm;
  for (std::size_t k = 0; k < v.size(); ++k) v[k] -= share * direction[k];
}

}  // namespace

double dot(const Vector& a, const Vector& b) {
  double sum = 0;
  for (std::size_t k = 0; k < a.size(); ++k) sum += a[k] * b[k];
  return sum;
}

std::vector<Vector> free_basis(const model::SharedDesign& shared) {
  std::vector<Vector> columns;
  const std::size_t rows = shared.row_count();
  if (shared.options().intercept) columns.emplace_back(shared.ones(), shared.ones() + rows);
  for (std::size_t c = 0; c < shared.study().covariates.names.size(); ++c)
    columns.emplace_back(shared.covariate_values(c), shared.covariate_values(c) + rows);
  std::vector<Vector> basis;
  for (Vector& column : columns) {
    const double before = dot(column, column);
    for (const Vector& q : basis) clear_of(column, q);
    // A squared length of 100 must leave more than 1e-10. The strict comparison also drops a
    // column of zeros.
    if (dot(column, column) > 1e-12 * before) basis.push_back(std::move(column));
  }
  return basis;
}

void clear_free_terms(Vector& v, const std::vector<Vector>& basis, const Vector& own) {
  const double before = dot(v, v);
  for (const Vector& q : basis) clear_of(v, q);
  if (!own.empty()) clear_of(v, own);
  // Exact zeros let callers detect a fully explained vector with a plain comparison against 0.
  if (dot(v, v) <= 1e-20 * before) v.assign(v.size(), 0.0);
}

}  // namespace evidence
