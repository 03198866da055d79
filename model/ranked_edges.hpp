// The edges of a fit in the order every front end writes them: by scaled
// size, largest first; edges of equal size keep target-then-regulator order
// (the order of StudyData::targets, then of GeneFit::strengths).
#pragma once

#include <cstddef>
#include <vector>

#include "model/fit_result.hpp"

namespace model {

struct RankedEdge {
  std::size_t regulator = 0;  // gene index
  std::size_t target = 0;     // gene index
  double strength = 0;        // data units; its sign is the edge's sign
  double scaled_size = 0;
};

std::vector<RankedEdge> ranked_edges(const FitResult& fit);

}  // namespace model
