#include "evidence/slope_correlation.hpp"

#include <cmath>
#include <cstddef>
#include <vector>

#include "model/design.hpp"

namespace evidence {

namespace {

using Vector = std::vector<double>;

double dot(const Vector& a, const Vector& b) {
  double sum = 0;
  for (std::size_t k = 0; k < a.size(); ++k) sum += a[k] * b[k];
  return sum;
}

// `v` less its least-squares projection on `direction` (left as it is when
// the direction is zero).
void clear_of(Vector& v, const Vector& direction) {
  const double norm = dot(direction, direction);
  if (norm <= 0) return;
  const double share = dot(v, direction) / norm;
  for (std::size_t k = 0; k < v.size(); ++k) v[k] -= share * direction[k];
}

// An orthogonal basis of the intercept and covariate columns (modified
// Gram-Schmidt; columns that the others span are dropped).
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
    if (dot(column, column) > 1e-12 * before) basis.push_back(std::move(column));
  }
  return basis;
}

// `v` cleared of the basis and of `own` (empty: none); zero when what is
// left is rounding (v lies in their span).
void residual(Vector& v, const std::vector<Vector>& basis, const Vector& own) {
  const double before = dot(v, v);
  for (const Vector& q : basis) clear_of(v, q);
  if (!own.empty()) clear_of(v, own);
  if (dot(v, v) <= 1e-20 * before) v.assign(v.size(), 0.0);
}

}  // namespace

PairScores slope_correlation(const model::StudyData& study, const model::FitOptions& options) {
  const model::SharedDesign shared(study, options);
  const std::size_t rows = shared.row_count();
  const std::vector<Vector> basis = free_basis(shared);
  const bool own_level = shared.time_course() && options.self_term == model::SelfTerm::free;

  std::vector<Vector> levels(study.regulators.size());
  for (std::size_t r = 0; r < study.regulators.size(); ++r) {
    levels[r].assign(shared.regulator_values(r), shared.regulator_values(r) + rows);
    residual(levels[r], basis, {});
  }
  PairScores out(study.regulators, study.targets);
  Vector response, own, level;
  for (std::size_t t = 0; t < study.targets.size(); ++t) {
    const std::size_t gene = study.targets[t];
    own.clear();
    if (own_level) {
      shared.start_levels(gene, own);
      residual(own, basis, {});
    }
    shared.response(gene, response);
    residual(response, basis, own);
    const double yy = dot(response, response);
    if (yy <= 0) continue;
    for (std::size_t r = 0; r < study.regulators.size(); ++r) {
      if (out.is_self(r, t)) continue;
      level = levels[r];
      if (own_level) residual(level, {}, own);
      const double xx = dot(level, level);
      if (xx > 0) out.at(r, t) = std::fabs(dot(level, response)) / std::sqrt(xx * yy);
    }
  }
  return out;
}

}  // namespace evidence
