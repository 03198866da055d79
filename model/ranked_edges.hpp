// The edges of a fit in the order every front end writes them: by scaled
// size, largest first; edges of equal size keep target-then-regulator order
// (the order of StudyData::targets, then of GeneFit::strengths).
//
// Of a large fit the first `limit` edges are chosen without a list of every
// edge (common/first_ranked.hpp): exactly the first ones of the whole list.
#pragma once

#include <cstddef>
#include <vector>

#include "common/first_ranked.hpp"
#include "model/fit_result.hpp"

namespace model {

struct RankedEdge {
  std::size_t regulator = 0;  // gene index
  std::size_t target = 0;     // gene index
  double strength = 0;        // data units; its sign is the edge's sign
  double scaled_size = 0;
};

struct RankedEdges {
  std::vector<RankedEdge> edges;  // the first ones, ranked
  std::size_t listed = 0;         // the edges of the whole list
};

// The edges with |strength| above `threshold`, the first `limit` of them.
RankedEdges ranked_edges(const FitResult& fit, double threshold, std::size_t limit);

// Every edge.
std::vector<RankedEdge> ranked_edges(const FitResult& fit);

}  // namespace model
