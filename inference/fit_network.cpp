/*
 * Turns the results of a fit, a path fit or a course ensemble into a named network or a ranked
 * edge table. Each function gathers the genes that are sources of an edge, builds a NetworkLayout
 * from them, and places pairs by the layout's column and the target's row. Rows of fit.genes are
 * taken to be the rows of study.targets, so the fit must come from the same study. The fit and
 * path tables take their ranking from the model; the course ensemble is ranked here, pair by pair,
 * with a limit on the rows kept.
 */
#include "inference/fit_network.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "common/first_ranked.hpp"
#include "inference/network_layout.hpp"
#include "model/ranked_edges.hpp"
#include "model/ranked_path.hpp"

namespace inference {

namespace {

// Repeats are kept, since NetworkLayout drops them. The order matters: it settles the order of the
// columns after the regulators, so tables and networks of one fit agree only if both gather their
// sources this way.
std::vector<std::size_t> fit_sources(const model::FitResult& fit) {
  std::vector<std::size_t> sources;
  for (const model::GeneFit& gene : fit.genes)
    for (const model::Strength& strength : gene.strengths) sources.push_back(strength.regulator);
  return sources;
}

// A table with the layout's names and the columns of a network ranked by
// its scores.
netexport::EdgeTable scored_table(const NetworkLayout& layout, std::vector<std::string> column_names) {
  netexport::EdgeTable table;
  table.gene_names = layout.gene_names();
  table.tf_names = layout.tf_names();
  table.scores = true;
  table.column_names = std::move(column_names);
  return table;
}

// The row of each target in the study (targets' gene indices to rows).
std::vector<std::size_t> target_rows(const model::StudyData& study) {
  // Genes that are no target keep row 0, the same as the first target's, so look up target genes
  // only. With targets {4, 1}, gene 4 gives row 0 and gene 1 gives row 1.
  std::vector<std::size_t> rows(study.levels.genes.size(), 0);
  for (std::size_t row = 0; row < study.targets.size(); ++row) rows[study.targets[row]] = row;
  return rows;
}

// Strict, so neither of two equal scores comes before the other; the place passed along with each
// edge is what can order them.
bool larger_score(const netexport::Edge& a, const netexport::Edge& b) { return a.score > b.score; }

}  // namespace

netexport::NamedNetwork fit_network(const model::StudyData& study, const model::FitResult& fit) {
  const NetworkLayout layout(study, fit_sources(fit));
  netexport::NamedNetwork network = layout.empty_network();
  for (std::size_t row = 0; row < fit.genes.size(); ++row) {
    for (const model::Strength& strength : fit.genes[row].strengths) {
      // The row is used as it is, while the regulator is a gene index that the layout turns into a
      // column. With a width of 5, row 2 and column 3 give place 13.
      const std::size_t at = layout.at(row, strength.regulator);
      network.strengths[at] = strength.strength;
      network.scores[at] = strength.scaled_size;
    }
  }
  return network;
}

netexport::EdgeTable fit_edge_table(const model::StudyData& study, const model::FitResult& fit, double threshold,
                                    std::size_t limit) {
  const NetworkLayout layout(study, fit_sources(fit));
  netexport::EdgeTable table = scored_table(layout, {});
  const model::RankedEdges ranked = model::ranked_edges(fit, threshold, limit);
  const std::vector<std::size_t> rows = target_rows(study);
  table.listed = ranked.listed;
  // The score is the scaled size itself, so the last value stays 0; the path's table, ranked by
  // another number, carries the scaled size there.
  for (const model::RankedEdge& edge : ranked.edges)
    table.edges.push_back({layout.column(edge.regulator), rows[edge.target], edge.strength, edge.scaled_size, 0.0});
  return table;
}

netexport::EdgeTable path_edge_table(const model::StudyData& study, const std::vector<model::GenePath>& genes,
                                     PathRanking ranking, double threshold, std::size_t limit) {
  std::vector<std::size_t> sources;
  for (const model::GenePath& gene : genes)
    for (const model::PathPair& pair : gene.pairs) sources.push_back(pair.regulator);
  const NetworkLayout layout(study, sources);
  const bool stability = ranking == PathRanking::stability;
  netexport::EdgeTable table = scored_table(layout, stability ? std::vector<std::string>{"entry_ratio", "stability"}
                                                              : std::vector<std::string>{"entry_ratio"});
  const model::RankedPairs ranked =
      model::ranked_pairs(genes, stability ? model::PairKey::stability : model::PairKey::entry_ratio, threshold, limit);
  const std::vector<std::size_t> rows = target_rows(study);
  table.listed = ranked.listed;
  for (const model::RankedPair& pair : ranked.pairs) {
    table.edges.push_back({layout.column(pair.regulator), rows[pair.target], pair.strength,
                           stability ? pair.stability : pair.entry_ratio, pair.scaled_size});
    // Values lie flat, edge after edge, in the order of column_names: three edges ranked by
    // stability give six values. A column added to the names needs its push here as well.
    table.column_values.push_back(pair.entry_ratio);
    if (stability) table.column_values.push_back(pair.stability);
  }
  return table;
}

netexport::EdgeTable course_ensemble_edge_table(const model::StudyData& study, const model::FitResult& fit,
                                                const evidence::PairScores& ensemble, double threshold,
                                                std::size_t limit) {
  const NetworkLayout layout(study, fit_sources(fit));
  netexport::EdgeTable table = scored_table(layout, {"ensemble"});
  const std::size_t width = layout.width();
  // Each target's strengths by column, and how far the walk over the
  // regulators has read them.
  std::vector<std::vector<std::pair<std::size_t, double>>> strengths(fit.genes.size());
  for (std::size_t row = 0; row < fit.genes.size(); ++row) {
    for (const model::Strength& s : fit.genes[row].strengths)
      strengths[row].emplace_back(layout.column(s.regulator), s.strength);
    // Ascending columns let `offer` find each strength with one cursor per row instead of a
    // search.
    std::sort(strengths[row].begin(), strengths[row].end());
  }
  std::vector<std::size_t> read(fit.genes.size(), 0);
  // Offered regulator by regulator, where the scores lie, each pair at its
  // place in the network's gene-then-TF order.
  common::FirstRanked<netexport::Edge, decltype(&larger_score)> first(limit, &larger_score);
  // Columns of a row must be offered in ascending order, because the cursor moves only on a match.
  // With strengths at columns 1 and 4, column 0 reads 0 and leaves the cursor, column 1 takes its
  // strength and moves it on to 4. The closing loop ends for the same reason: it offers the very
  // column the cursor stands on.
  auto offer = [&](std::size_t row, std::size_t column, double score) {
    double strength = 0;
    std::size_t& next = read[row];
    if (next < strengths[row].size() && strengths[row][next].first == column) strength = strengths[row][next++].second;
    // Either number is enough: a pair of strength 0 is listed if its score is above 0, and a pair
    // of score 0 if its strength passes the threshold.
    if (std::fabs(strength) > threshold || score > 0)
      first.offer({column, row, strength, score, 0.0}, row * width + column);
  };
  // The ensemble's indices serve directly as column and row, which holds only if its regulators
  // and targets stand in the study's order. A self pair is offered with score 0 rather than
  // skipped, so that its strength is still read and the cursor moves on.
  for (std::size_t r = 0; r < ensemble.regulators.size(); ++r) {
    for (std::size_t t = 0; t < ensemble.targets.size(); ++t)
      offer(t, r, ensemble.is_self(r, t) ? 0.0 : ensemble.at(r, t));
  }
  // The self columns of --self-edges after the regulators' hold strengths
  // alone.
  for (std::size_t row = 0; row < fit.genes.size(); ++row) {
    while (read[row] < strengths[row].size()) offer(row, strengths[row][read[row]].first, 0.0);
  }
  table.listed = first.offered();
  table.edges = first.take();
  for (const netexport::Edge& edge : table.edges) table.column_values.push_back(edge.score);
  return table;
}

}  // namespace inference
