#include "evidence/indirect_paths.hpp"

#include <algorithm>
#include <unordered_map>

#include "common/parallel_for.hpp"
#include "common/thread_budget.hpp"

namespace evidence {

namespace {

// A gene that is both a regulator and a target: its place among each.
struct Middle {
  std::size_t gene, as_regulator, as_target;
};

std::vector<Middle> middle_genes(const PairScores& scores) {
  std::unordered_map<std::size_t, std::size_t> target_place;
  for (std::size_t t = 0; t < scores.targets.size(); ++t) target_place.emplace(scores.targets[t], t);
  std::vector<Middle> middles;
  for (std::size_t r = 0; r < scores.regulators.size(); ++r) {
    const auto found = target_place.find(scores.regulators[r]);
    if (found != target_place.end()) middles.push_back({scores.regulators[r], r, found->second});
  }
  return middles;
}

}  // namespace

PairScores down_rank_indirect(const PairScores& scores) {
  const std::vector<Middle> middles = middle_genes(scores);
  PairScores out = scores;
  common::parallel_for(scores.regulators.size(), common::thread_budget(), [&](std::size_t r) {
    // The middles by the first link r -> k, strongest first: a path is never
    // stronger than its first link, so the search for target t stops at the
    // first k whose link is no stronger than the best path found.
    std::vector<std::pair<double, const Middle*>> by_first_link;
    for (const Middle& k : middles) {
      if (k.gene != scores.regulators[r]) by_first_link.emplace_back(scores.at(r, k.as_target), &k);
    }
    std::sort(by_first_link.begin(), by_first_link.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t t = 0; t < scores.targets.size(); ++t) {
      if (scores.is_self(r, t)) continue;
      double path = 0;
      for (const auto& [first, k] : by_first_link) {
        if (first <= path) break;
        if (k->gene == scores.targets[t]) continue;
        path = std::max(path, std::min(first, scores.at(k->as_regulator, t)));
      }
      out.at(r, t) = scores.at(r, t) / (1 + path);
    }
  });
  return out;
}

}  // namespace evidence
