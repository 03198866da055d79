/*
 * Looks up pairs of a network, ranks its edges and prints its strengths. ranked_edges walks the
 * pairs, takes those that pass the threshold or are listed for a column, and leaves the choice of
 * the first ones to FirstRanked with edge_before as the order.
 */
#include "netexport/named_network.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/first_ranked.hpp"

namespace netexport {

bool NamedNetwork::listed_for_columns(std::size_t gene, std::size_t tf) const {
  return std::any_of(columns.begin(), columns.end(),
                     [&](const PairColumn& column) { return column.values[gene * tf_count() + tf] > 0; });
}

int NamedNetwork::sign(std::size_t gene, std::size_t tf) const {
  const double value = strength(gene, tf);
  if (value > 0) return 1;
  if (value < 0) return -1;
  return signs.empty() ? 0 : signs[gene * tf_count() + tf];
}

namespace {

// The tie score decides only between exactly equal scores: of two edges scored 0.8 with tie scores
// 0.1 and 0.3, the second goes first.
bool edge_before(const Edge& a, const Edge& b) {
  if (a.score != b.score) return a.score > b.score;
  return a.tie_score > b.tie_score;
}

}  // namespace

std::vector<Edge> ranked_edges(const NamedNetwork& network, double threshold, std::size_t limit, std::size_t* listed) {
  // Offered in gene-then-TF order, which edges of equal keys keep.
  common::FirstRanked<Edge, decltype(&edge_before)> first(limit, &edge_before);
  for (std::size_t i = 0; i < network.gene_count(); ++i) {
    for (std::size_t j = 0; j < network.tf_count(); ++j) {
      const double strength = network.strength(i, j);
      if (std::fabs(strength) > threshold || network.listed_for_columns(i, j))
        first.offer({j, i, strength, network.has_scores() ? network.score(i, j) : std::fabs(strength),
                     network.has_tie_scores() ? network.tie_score(i, j) : 0.0, network.sign(i, j)});
    }
  }
  if (listed) *listed = first.offered();
  return first.take();
}

// The float 0.1 held as a double prints as "0.1" at single precision and as "0.10000000149011612"
// at double.
std::string strength_text(double value, Precision precision) {
  // The shortest form of a double takes far fewer than 64 characters, so to_chars cannot run out
  // of room.
  char text[64];
  const auto single = static_cast<float>(value);
  const bool is_single = static_cast<double>(single) == value;
  const auto result = precision == Precision::single && is_single ? std::to_chars(text, text + sizeof text, single)
                                                                  : std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace netexport
