#include "evidence/target_normalised.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace evidence {

namespace {

// The target's column scaled so that its largest score is 1.
void scale_by_max(PairScores& out, std::size_t t) {
  double largest = 0;
  for (std::size_t r = 0; r < out.regulators.size(); ++r) largest = std::max(largest, out.at(r, t));
  if (largest <= 0) return;
  for (std::size_t r = 0; r < out.regulators.size(); ++r) out.at(r, t) /= largest;
}

// The target's positive scores replaced by (R - rank + 1) / R.
void scale_by_rank(PairScores& out, std::size_t t) {
  const std::size_t regulators = out.regulators.size();
  std::vector<double> column(regulators);
  for (std::size_t r = 0; r < regulators; ++r) column[r] = out.at(r, t);
  for (std::size_t r = 0; r < regulators; ++r) {
    if (column[r] <= 0) continue;
    std::size_t above = 0;  // scores strictly larger: ties share their best rank
    for (double other : column) above += other > column[r];
    out.at(r, t) = static_cast<double>(regulators - above) / static_cast<double>(regulators);
  }
}

}  // namespace

PairScores target_normalised(const PairScores& scores, TargetScale scale) {
  PairScores out = scores;
  if (scale == TargetScale::none) return out;
  for (std::size_t t = 0; t < out.targets.size(); ++t) {
    if (scale == TargetScale::max) scale_by_max(out, t);
    else scale_by_rank(out, t);
  }
  return out;
}

}  // namespace evidence
