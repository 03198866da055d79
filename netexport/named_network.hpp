// A regulatory network under the names of its genes and TFs, and the edges
// it holds, the one list that both the edge list and the drawing are made of.
//
// Terms: gene i = 0..G-1 is a target, TF j = 0..F-1 a regulator; the
// strength of TF j on gene i is positive for activation, negative for
// repression and zero for no edge. Strengths are held gene by gene, entry
// (i, j) at i * F + j, whatever layout the program computed them in.
//
// An edge is a pair whose |strength| exceeds the threshold (strictly, so with
// the threshold 0 every non-zero strength is an edge). Edges are ranked by
// |strength|, largest first; equal magnitudes keep gene-then-TF order. A
// network with scores (one per pair, held like the strengths: the table
// path's scaled sizes, or a path fit's ranking key) ranks its edges by score
// instead, then by tie_scores when it has them (largest first), ties again
// in gene-then-TF order, and its edge list carries a score column. A network
// may carry further named pair columns (a knockout's evidence, a path fit's
// entry ratio and stability score), each a column of its edge list; every
// pair with a value above 0 in any of them is listed too, its strength 0
// where the fit left it out: such a pair is not drawn, and its sign is 0
// unless the network knows it from elsewhere (signs).
//
// The caller guarantees gene_names.size() == G, tf_names.size() == F and
// strengths.size() == G * F.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/first_ranked.hpp"

namespace netexport {

// The precision the strengths were computed in. A strength is printed with
// the fewest digits that read back to the same number at this precision.
enum class Precision { single, double_precision };

// A named value of every pair, held like the strengths (the knockout
// evidence of a pair, say); a pair with a value above 0 is listed even when
// its strength is 0.
struct PairColumn {
  std::string name;
  std::vector<double> values;  // gene by gene
};

struct NamedNetwork {
  std::vector<std::string> gene_names;
  std::vector<std::string> tf_names;
  std::vector<double> strengths;  // gene by gene
  Precision precision = Precision::double_precision;
  std::vector<double> scores = {};  // empty, or gene by gene: the ranking key of each pair
  // Empty, or gene by gene: the key that orders pairs of equal score.
  std::vector<double> tie_scores = {};
  // Further columns of the edge list, in their order, each gene by gene.
  std::vector<PairColumn> columns = {};
  // Empty, or gene by gene: the sign (+1, -1 or 0) of a pair whose strength is
  // 0, known from elsewhere (the direction of a knockout's effect).
  std::vector<int> signs = {};

  std::size_t gene_count() const { return gene_names.size(); }
  std::size_t tf_count() const { return tf_names.size(); }
  double strength(std::size_t gene, std::size_t tf) const { return strengths[gene * tf_count() + tf]; }
  bool has_scores() const { return !scores.empty(); }
  double score(std::size_t gene, std::size_t tf) const { return scores[gene * tf_count() + tf]; }
  bool has_tie_scores() const { return !tie_scores.empty(); }
  double tie_score(std::size_t gene, std::size_t tf) const { return tie_scores[gene * tf_count() + tf]; }
  // Whether a pair has a value above 0 in any further column.
  bool listed_for_columns(std::size_t gene, std::size_t tf) const;
  // The sign of the pair's strength; for strength 0 its entry in `signs`.
  int sign(std::size_t gene, std::size_t tf) const;
};

struct Edge {
  std::size_t tf = 0;
  std::size_t gene = 0;
  double strength = 0;
  double score = 0;      // |strength|, or the network's score of the pair
  double tie_score = 0;  // the network's tie score of the pair; 0 without them
  int sign = 0;          // for strength 0: the sign known from elsewhere (NamedNetwork::signs), else 0
};

// The edges above `threshold` and the pairs listed for their columns,
// ranked; of those the first `limit` (common/first_ranked.hpp: exactly the
// first ones of the whole ranking), and in `listed` how many there are in
// all.
std::vector<Edge> ranked_edges(const NamedNetwork& network, double threshold, std::size_t limit = common::kEveryItem,
                               std::size_t* listed = nullptr);

// The shortest decimal text that reads back to `value` at `precision`; a
// value that is not exactly a single-precision number is written at double
// precision whatever `precision` says, so that nothing is lost.
std::string strength_text(double value, Precision precision);

}  // namespace netexport
