/*
 * Scores each pair by the cosine between a regulator's level and a target's response after the
 * free terms are removed. Levels are cleared of the shared basis once, before the target loop.
 * With a free self term in a time course, the target's own level differs per target, so that last
 * projection is repeated for each pair.
 */
#include "evidence/slope_correlation.hpp"

#include <cmath>
#include <cstddef>
#include <vector>

#include "evidence/free_terms.hpp"
#include "model/design.hpp"

namespace evidence {

PairScores slope_correlation(const model::StudyData& study, const model::FitOptions& options) {
  const model::SharedDesign shared(study, options);
  const std::size_t rows = shared.row_count();
  const std::vector<Vector> basis = free_basis(shared);
  const bool own_level = shared.time_course() && options.self_term == model::SelfTerm::free;

  std::vector<Vector> levels(study.regulators.size());
  for (std::size_t r = 0; r < study.regulators.size(); ++r) {
    levels[r].assign(shared.regulator_values(r), shared.regulator_values(r) + rows);
    clear_free_terms(levels[r], basis, {});
  }
  PairScores out(study.regulators, study.targets);
  Vector response, own, level;
  for (std::size_t t = 0; t < study.targets.size(); ++t) {
    const std::size_t gene = study.targets[t];
    // Left empty when there is no own term, which makes clear_free_terms skip it.
    own.clear();
    if (own_level) {
      shared.start_levels(gene, own);
      clear_free_terms(own, basis, {});
    }
    shared.response(gene, response);
    clear_free_terms(response, basis, own);
    const double yy = dot(response, response);
    // A fully explained response is exactly zero here, so its pairs keep 0 and the division below
    // is avoided.
    if (yy <= 0) continue;
    for (std::size_t r = 0; r < study.regulators.size(); ++r) {
      if (out.is_self(r, t)) continue;
      // Clearing works in place, so a copy keeps levels[r] intact for the next target.
      level = levels[r];
      if (own_level) clear_free_terms(level, {}, own);
      const double xx = dot(level, level);
      if (xx > 0) out.at(r, t) = std::fabs(dot(level, response)) / std::sqrt(xx * yy);
    }
  }
  return out;
}

}  // namespace evidence
