/*
 * Offers a fit's strengths above a threshold, gene by gene in stored order, to a bounded selector
 * that keeps the largest by scaled size.
 */
#include "model/ranked_edges.hpp"

#include <cmath>

namespace model {

namespace {

bool larger_size(const RankedEdge& a, const RankedEdge& b) { return a.scaled_size > b.scaled_size; }

}  // namespace

RankedEdges ranked_edges(const FitResult& fit, double threshold, std::size_t limit) {
  common::FirstRanked<RankedEdge, decltype(&larger_size)> first(limit, &larger_size);
  for (const GeneFit& gene : fit.genes) {
    for (const Strength& s : gene.strengths) {
      // The comparison is strict, so at threshold 0 a strength of exactly zero is neither listed
      // nor counted.
      if (std::fabs(s.strength) > threshold) first.offer({s.regulator, gene.target, s.strength, s.scaled_size});
    }
  }
  RankedEdges ranked;
  ranked.listed = first.offered();
  ranked.edges = first.take();
  return ranked;
}

std::vector<RankedEdge> ranked_edges(const FitResult& fit) { return ranked_edges(fit, 0.0, common::kEveryItem).edges; }

}  // namespace model
