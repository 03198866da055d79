/*
 * Turns the solver's variable values into the network of strengths and tests those values against
 * the equalities. satisfies_equalities builds the network through network_of, then walks the rows
 * and stops at the first one that misses. Both compute in double even from float values, and both
 * are instantiated at the end for these two types, since their bodies are visible only here.
 */
#include "quarn/driver/solution.hpp"

#include <algorithm>
#include <cmath>

#include "quarn/driver/lp_assembly.hpp"

namespace quarn {

namespace {

constexpr double kResidualTolerance = 1e-3;

}  // namespace

template <typename Real>
std::vector<double> network_of(const Study& study, const std::vector<Real>& values) {
  const VariableNumbers x = variable_numbers(study);
  const std::int32_t g = study.gene_count;
  std::vector<double> network(static_cast<std::size_t>(g) * static_cast<std::size_t>(study.tf_count), 0.0);
  // Variables are numbered from 1 and the vector from 0.
  auto value = [&](std::int32_t var) { return static_cast<double>(values[static_cast<std::size_t>(var - 1)]); };
  for (std::int32_t j = 1; j <= study.tf_count; ++j) {
    for (std::int32_t i = 1; i <= g; ++i) {
      network[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(g) + static_cast<std::size_t>(i - 1)] =
          value(x.u(i, j)) - value(x.v(i, j));
    }
  }
  return network;
}

template <typename Real>
bool satisfies_equalities(const Study& study, const std::vector<Real>& values) {
  const VariableNumbers x = variable_numbers(study);
  const std::vector<double> network = network_of(study, values);
  const auto g = static_cast<std::size_t>(study.gene_count);
  auto value = [&](std::int32_t var) { return static_cast<double>(values[static_cast<std::size_t>(var - 1)]); };
  std::int32_t c = 0;
  for (const DataSet& set : study.data_sets) {
    for (std::int32_t i = 1; i <= study.gene_count; ++i) {
      for (std::int32_t t = 1; t <= set.interval_count(); ++t) {
        // Rows are counted by data set, gene and interval, the order in which w and s must be
        // numbered: with 4 intervals in the first set, its gene 2 and interval 3 give c = 7.
        ++c;
        const double slope = set.slope(i, t);
        double fitted = value(x.w(c)) - value(x.s(c));
        double magnitude = std::max(1.0, std::fabs(slope));
        double strength_terms = 0;
        for (std::int32_t j = 1; j <= study.tf_count; ++j) {
          const double a = network[static_cast<std::size_t>(j - 1) * g + static_cast<std::size_t>(i - 1)];
          fitted += set.tf_level(j, t) * a;
          strength_terms += std::fabs(set.tf_level(j, t)) * std::fabs(a);
        }
        // Absolute terms are summed so that cancelling ones still widen the tolerance: terms of
        // 1000 and -1000 add nothing to fitted but allow a residual of 2.
        magnitude = std::max(magnitude, strength_terms);
        // Written so that a NaN anywhere fails the check.
        if (!(std::fabs(fitted - slope) <= kResidualTolerance * magnitude)) return false;
      }
    }
  }
  return true;
}

template std::vector<double> network_of(const Study&, const std::vector<float>&);
template std::vector<double> network_of(const Study&, const std::vector<double>&);
template bool satisfies_equalities(const Study&, const std::vector<float>&);
template bool satisfies_equalities(const Study&, const std::vector<double>&);

}  // namespace quarn
