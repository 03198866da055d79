// The rows of the per-gene model cleared of its free terms by least squares:
// what the readings that work one regulator or a few at a time (the slope
// correlation, the subset average) share.
//
// The free terms are the intercept (FitOptions::intercept) and every
// covariate of the study; a time course's free decay term (the target's own
// level) is per target and passed as `own`.
#pragma once

#include <vector>

#include "model/design.hpp"

namespace evidence {

using Vector = std::vector<double>;

double dot(const Vector& a, const Vector& b);

// An orthogonal basis of the intercept and covariate columns (modified
// Gram-Schmidt; columns that the others span are dropped).
std::vector<Vector> free_basis(const model::SharedDesign& shared);

// `v` cleared of the basis and of `own` (empty: none); zero when what is
// left is rounding (v lies in their span).
void clear_free_terms(Vector& v, const std::vector<Vector>& basis, const Vector& own);

}  // namespace evidence
