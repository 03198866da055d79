// The pairs of a path fit (path_fit.hpp) in the order a front end writes
// them, with the tie rule of ranked_edges: pairs with equal keys keep
// target-then-regulator order (StudyData::targets, then GenePath::pairs).
//
//   ranked_by_entry      by entry ratio, largest first, then by scaled size
//   ranked_by_stability  by stability score, largest first, then by scaled size
//
// With a limit, the first `limit` pairs are chosen without a list of every
// pair (common/first_ranked.hpp): exactly the first ones of the whole list.
#pragma once

#include <cstddef>
#include <vector>

#include "common/first_ranked.hpp"
#include "model/path_result.hpp"

namespace model {

struct RankedPair {
  std::size_t regulator = 0;  // gene index
  std::size_t target = 0;     // gene index
  double strength = 0;        // data units at the weight reported; 0 for none there
  double scaled_size = 0;
  double entry_ratio = 0;
  double stability = 0;
};

// What a path's pairs are ranked by.
enum class PairKey { entry_ratio, stability };

struct RankedPairs {
  std::vector<RankedPair> pairs;  // the first ones, ranked
  std::size_t listed = 0;         // the pairs of the whole list
};

// The pairs with |strength| above `threshold` or an entry ratio or
// stability above 0, the first `limit` of them.
RankedPairs ranked_pairs(const std::vector<GenePath>& genes, PairKey key, double threshold, std::size_t limit);

std::vector<RankedPair> ranked_by_entry(const std::vector<GenePath>& genes);
std::vector<RankedPair> ranked_by_stability(const std::vector<GenePath>& genes);

}  // namespace model
