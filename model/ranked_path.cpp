/*
 * Flattens the pairs of all genes into one list and sorts it by a key, the entry ratio or the
 * stability score.
 */
#include "model/ranked_path.hpp"

#include <algorithm>

namespace model {

namespace {

std::vector<RankedPair> all_pairs(const std::vector<GenePath>& genes) {
  std::vector<RankedPair> pairs;
  for (const GenePath& gene : genes) {
    for (const PathPair& p : gene.pairs)
      pairs.push_back({p.regulator, gene.fit.target, p.strength, p.scaled_size, p.entry_ratio, p.stability});
  }
  return pairs;
}

template <typename Key>
std::vector<RankedPair> ranked(const std::vector<GenePath>& genes, Key key) {
  std::vector<RankedPair> pairs = all_pairs(genes);
  std::stable_sort(pairs.begin(), pairs.end(), [&](const RankedPair& a, const RankedPair& b) {
    const double ka = key(a);
    const double kb = key(b);
    // Exact comparison works for entry ratios because genes of one fit copy them from the same
    // list. Two pairs entering at 0.5 with scaled sizes 2 and 3 therefore tie, and the one of size
    // 3 comes first.
    if (ka != kb) return ka > kb;
    return a.scaled_size > b.scaled_size;
  });
  return pairs;
}

}  // namespace

std::vector<RankedPair> ranked_by_entry(const std::vector<GenePath>& genes) {
  return ranked(genes, [](const RankedPair& p) { return p.entry_ratio; });
}

std::vector<RankedPair> ranked_by_stability(const std::vector<GenePath>& genes) {
  return ranked(genes, [](const RankedPair& p) { return p.stability; });
}

}  // namespace model
