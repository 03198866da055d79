// The rank check of a design's free columns: the intercept, the covariates,
// a free self term and the pairs with penalty factor 0.
//
// A free column costs nothing, so one that the other free columns span over
// the rows (per-course phase indicators that sum to the intercept, a
// covariate that is constant beside it) leaves the program a direction of
// zero cost in which its optimum is not unique, and the dense simplex can
// break down on it. Such a column adds nothing to what the fit can reach:
// leaving it out gives the same optimal fitted values and penalised
// strengths.
//
// The columns are offered one at a time, in a fixed order (the intercept,
// the covariates in their order, then a gene's own free columns in term
// order), so that the earlier of two dependent columns is kept. Each one is
// orthogonalised against the kept ones by modified Gram-Schmidt, twice for
// accuracy; it is dependent when what is left is at most kRankTolerance
// times its own norm (all of it when it is zero).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace model {

class FreeColumnBasis {
 public:
  // Dependence bound on the norm of the orthogonalised column, relative to
  // the column's own: far above the rounding of a column that the others
  // span exactly, far below any real signal.
  static constexpr double kRankTolerance = 1e-8;

  explicit FreeColumnBasis(std::size_t rows = 0) : rows_(rows) {}

  // Keeps the column `values` (one per row) under `name` when the kept ones
  // do not span it and returns nothing; otherwise keeps nothing and says
  // why: "zero over the fitted rows", "constant over the fitted rows" (a
  // multiple of a kept constant column, the intercept), or "a combination of
  // A, B and C over the fitted rows", naming the kept columns that make it
  // up.
  std::optional<std::string> add(const double* values, const std::string& name);

  std::size_t kept() const { return names_.size(); }

 private:
  std::string reason(const std::vector<double>& projections, double norm) const;

  std::size_t rows_ = 0;
  std::vector<double> basis_;        // kept() orthonormal columns of rows_ values
  std::vector<double> triangle_;     // column k: its projections on basis columns 0..k, packed
  std::vector<double> column_norm_;  // each kept column's own norm
  std::vector<std::string> names_;
  std::vector<char> constant_;  // the kept column is constant over the rows
  std::vector<double> work_;
};

}  // namespace model
