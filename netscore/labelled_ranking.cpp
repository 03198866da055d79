/*
 * Looks up each predicted pair in the gold standard, sorts the matches by falling confidence and
 * counts them into tied groups. Gold pairs without a match form one last group, so the groups
 * together cover the whole universe.
 */
#include "netscore/labelled_ranking.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace netscore {

LabelledRanking label_ranking(const std::vector<ScoredPair>& prediction, const std::vector<GoldPair>& gold) {
  std::map<std::pair<std::string, std::string>, bool> universe;
  for (const GoldPair& pair : gold) universe.emplace(std::make_pair(pair.regulator, pair.target), pair.edge);

  std::vector<std::pair<double, bool>> ranked;  // confidence, label
  LabelledRanking out;
  std::size_t ranked_positives = 0;
  for (const ScoredPair& pair : prediction) {
    const auto at = universe.find({pair.regulator, pair.target});
    if (at == universe.end()) {
      ++out.outside;
      continue;
    }
    ranked.emplace_back(pair.confidence, at->second);
    ranked_positives += at->second ? 1 : 0;
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    // Ties are exact equality between sorted neighbours: confidences 0.9, 0.5, 0.5 make a group of
    // 1 pair and one of 2.
    if (i == 0 || ranked[i].first != ranked[i - 1].first) out.labels.groups.push_back({});
    RankedLabels::Group& group = out.labels.groups.back();
    ++group.pairs;
    group.positives += ranked[i].second ? 1 : 0;
  }
  out.ranked = ranked.size();

  std::size_t positives = 0;
  for (const auto& [pair, edge] : universe) positives += edge ? 1 : 0;
  // This relies on each predicted pair occurring once, as read_prediction ensures; repeats would
  // be counted again in `ranked`, and the unsigned difference could wrap.
  out.left_out = universe.size() - ranked.size();
  if (out.left_out > 0) out.labels.groups.push_back({out.left_out, positives - ranked_positives});
  return out;
}

}  // namespace netscore
