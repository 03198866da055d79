// The pairs of a path fit (path_fit.hpp) in the order a front end writes
// them, with the tie rule of ranked_edges: pairs with equal keys keep
// target-then-regulator order (StudyData::targets, then GenePath::pairs).
//
//   ranked_by_entry      by entry ratio, largest first, then by scaled size
//   ranked_by_stability  by stability score, largest first, then by scaled size
#pragma once

#include <cstddef>
#include <vector>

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

std::vector<RankedPair> ranked_by_entry(const std::vector<GenePath>& genes);
std::vector<RankedPair> ranked_by_stability(const std::vector<GenePath>& genes);

}  // namespace model
