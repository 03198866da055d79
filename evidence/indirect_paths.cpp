#include "evidence/indirect_paths.hpp"

#include <algorithm>
#include <unordered_map>

namespace evidence {

PairScores down_rank_indirect(const PairScores& scores) {
  // The genes that are both: their place among the regulators and the targets.
  std::unordered_map<std::size_t, std::size_t> target_place;
  for (std::size_t t = 0; t < scores.targets.size(); ++t) target_place.emplace(scores.targets[t], t);
  struct Middle {
    std::size_t gene, as_regulator, as_target;
  };
  std::vector<Middle> middles;
  for (std::size_t r = 0; r < scores.regulators.size(); ++r) {
    const auto found = target_place.find(scores.regulators[r]);
    if (found != target_place.end()) middles.push_back({scores.regulators[r], r, found->second});
  }

  PairScores out = scores;
  for (std::size_t r = 0; r < scores.regulators.size(); ++r) {
    for (std::size_t t = 0; t < scores.targets.size(); ++t) {
      if (scores.is_self(r, t)) continue;
      double path = 0;
      for (const Middle& k : middles) {
        if (k.gene == scores.regulators[r] || k.gene == scores.targets[t]) continue;
        path = std::max(path, std::min(scores.at(r, k.as_target), scores.at(k.as_regulator, t)));
      }
      out.at(r, t) = scores.at(r, t) / (1 + path);
    }
  }
  return out;
}

}  // namespace evidence
