/*
 * Ranks the regulator-target pairs of a path by a key chosen at run time. The key picks one of two
 * template instances, which filter the pairs and offer them to a bounded selector in gene order.
 * The two unlimited rankings go through the same route.
 */
#include "model/ranked_path.hpp"

#include <cmath>

namespace model {

namespace {

template <PairKey key>
bool ranks_before(const RankedPair& a, const RankedPair& b) {
  const double ka = key == PairKey::stability ? a.stability : a.entry_ratio;
  const double kb = key == PairKey::stability ? b.stability : b.entry_ratio;
  // Scaled size decides only between exactly equal keys: stability 0.9 goes before 0.8 whatever
  // their sizes.
  if (ka != kb) return ka > kb;
  return a.scaled_size > b.scaled_size;
}

template <PairKey key>
RankedPairs first_pairs(const std::vector<GenePath>& genes, double threshold, std::size_t limit) {
  common::FirstRanked<RankedPair, decltype(&ranks_before<key>)> first(limit, &ranks_before<key>);
  for (const GenePath& gene : genes) {
    for (const PathPair& p : gene.pairs) {
      // A pair whose only positive value is its stability is listed when ranking by stability, not
      // by entry ratio.
      if (std::fabs(p.strength) > threshold || p.entry_ratio > 0 || (key == PairKey::stability && p.stability > 0))
        first.offer({p.regulator, gene.fit.target, p.strength, p.scaled_size, p.entry_ratio, p.stability});
    }
  }
  RankedPairs ranked;
  ranked.listed = first.offered();
  ranked.pairs = first.take();
  return ranked;
}

}  // namespace

RankedPairs ranked_pairs(const std::vector<GenePath>& genes, PairKey key, double threshold, std::size_t limit) {
  return key == PairKey::stability ? first_pairs<PairKey::stability>(genes, threshold, limit)
                                   : first_pairs<PairKey::entry_ratio>(genes, threshold, limit);
}

std::vector<RankedPair> ranked_by_entry(const std::vector<GenePath>& genes) {
  // An absolute value is at least 0, so the threshold -1 also lets through pairs of strength 0.
  return ranked_pairs(genes, PairKey::entry_ratio, -1.0, common::kEveryItem).pairs;
}

std::vector<RankedPair> ranked_by_stability(const std::vector<GenePath>& genes) {
  return ranked_pairs(genes, PairKey::stability, -1.0, common::kEveryItem).pairs;
}

}  // namespace model
