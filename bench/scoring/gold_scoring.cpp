/*
 * Flattens a regulator-by-target score table into named pairs, then labels and scores them against
 * the gold pairs with netscore.
 */
#include "bench/scoring/gold_scoring.hpp"

#include "netscore/labelled_ranking.hpp"

namespace bench {

std::vector<netscore::ScoredPair> scored_pairs(const evidence::PairScores& scores,
                                               const std::vector<std::string>& genes) {
  // The reservation is an upper bound, since self pairs are skipped below.
  std::vector<netscore::ScoredPair> out;
  out.reserve(scores.values.size());
  for (std::size_t r = 0; r < scores.regulators.size(); ++r) {
    for (std::size_t t = 0; t < scores.targets.size(); ++t) {
      if (scores.is_self(r, t)) continue;
      // The table's regulators and targets hold gene indices, not names, so `genes` must cover the
      // largest of them.
      out.push_back({genes[scores.regulators[r]], genes[scores.targets[t]], scores.at(r, t)});
    }
  }
  return out;
}

netscore::Scores score_against(const evidence::PairScores& scores, const std::vector<std::string>& genes,
                               const std::vector<netscore::GoldPair>& gold) {
  return netscore::score(netscore::label_ranking(scored_pairs(scores, genes), gold).labels);
}

}  // namespace bench
