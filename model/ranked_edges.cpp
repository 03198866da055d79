/*
 * Flattens the strengths of all genes into one list and sorts it by scaled size.
 */
#include "model/ranked_edges.hpp"

#include <algorithm>

namespace model {

std::vector<RankedEdge> ranked_edges(const FitResult& fit) {
  std::vector<RankedEdge> edges;
  // The count only sizes the reservation; the loops below decide which edges are listed.
  edges.reserve(fit.counts.edges);
  for (const GeneFit& gene : fit.genes) {
    for (const Strength& s : gene.strengths) edges.push_back({s.regulator, gene.target, s.strength, s.scaled_size});
  }
  std::stable_sort(edges.begin(), edges.end(),
                   [](const RankedEdge& a, const RankedEdge& b) { return a.scaled_size > b.scaled_size; });
  return edges;
}

}  // namespace model
