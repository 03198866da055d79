/*
 * Flattens fit results into dicts of parallel columns for Python and rebuilds the model's structs
 * from such dicts. Writing walks the genes once, so the edge and pair rows of a gene stand
 * together in the order of the gene rows. Reading depends on that: lengths are checked first, then
 * a single cursor hands the rows out gene by gene, and rows left over mean the order was broken.
 * The path functions build on the plain fit's columns and add their own. Separately, a named
 * network's ranked edges are laid out as columns.
 */
#include "core_network.hpp"

#include <stdexcept>
#include <string>
#include <utility>

#include "core_arrays.hpp"

namespace grnlp {

namespace {

// Inverts model::outcome_name by trying each listed outcome, so the spellings live in one place.
// An outcome missing from this list is written by add_gene_arrays without trouble but refused here
// when read back.
model::SolveOutcome outcome_of(const std::string& name) {
  for (const model::SolveOutcome outcome :
       {model::SolveOutcome::optimal, model::SolveOutcome::unbounded, model::SolveOutcome::infeasible,
        model::SolveOutcome::stalled, model::SolveOutcome::inexact}) {
    if (name == model::outcome_name(outcome)) return outcome;
  }
  throw py::value_error("'" + name + "' is not a solve outcome");
}

// The per-gene arrays of `genes`, with the edges of each (its strengths).
void add_gene_arrays(const std::vector<const model::GeneFit*>& genes, py::dict& out) {
  // The columns have two lengths: edge_target, edge_regulator, strength and scaled_size get a row
  // per edge, the others a row per gene. Genes 3, 5 and 8 with two, no and one edges give target
  // {3, 5, 8} and edge_target {3, 3, 8}; gene 5 keeps its gene row.
  std::vector<std::int64_t> edge_target, edge_regulator, target;
  std::vector<double> strength, scaled_size, lambda, lambda_max, objective, intercept, self_strength;
  std::vector<std::string> outcome;
  for (const model::GeneFit* gene : genes) {
    for (const model::Strength& s : gene->strengths) {
      edge_target.push_back(static_cast<std::int64_t>(gene->target));
      edge_regulator.push_back(static_cast<std::int64_t>(s.regulator));
      strength.push_back(s.strength);
      scaled_size.push_back(s.scaled_size);
    }
    target.push_back(static_cast<std::int64_t>(gene->target));
    lambda.push_back(gene->lambda);
    lambda_max.push_back(gene->lambda_max);
    objective.push_back(gene->objective);
    intercept.push_back(gene->intercept);
    self_strength.push_back(gene->self_strength);
    // The reported outcome is written, not the outcome field, so a dict read back and written
    // again starts from the reported one.
    outcome.push_back(model::outcome_name(gene->reported_outcome()));
  }
  out["edge_target"] = array_of(edge_target);
  out["edge_regulator"] = array_of(edge_regulator);
  out["strength"] = array_of(strength);
  out["scaled_size"] = array_of(scaled_size);
  out["target"] = array_of(target);
  out["lambda"] = array_of(lambda);
  out["lambda_max"] = array_of(lambda_max);
  out["objective"] = array_of(objective);
  out["intercept"] = array_of(intercept);
  out["self_strength"] = array_of(self_strength);
  out["outcome"] = outcome;
}

// Copies one entry into a vector, converting element by element. A missing key raises Python's
// KeyError, and an element that does not convert raises a cast error.
template <typename T>
std::vector<T> read(const py::dict& arrays, const char* key) {
  return arrays[key].cast<std::vector<T>>();
}

// Must run before the columns are indexed together: the loops that rebuild genes use one index
// across several vectors without bounds checks.
void check_length(std::size_t size, std::size_t wanted, const char* key) {
  if (size != wanted) throw py::value_error(std::string("the result array ") + key + " has the wrong length");
}

}  // namespace

py::dict fit_dict(const model::FitResult& fit) {
  // Pointers rather than copies, because path_dict's genes sit inside GenePath objects and both
  // callers share add_gene_arrays. They stay valid as `fit` is not changed during the call.
  std::vector<const model::GeneFit*> genes;
  for (const model::GeneFit& gene : fit.genes) genes.push_back(&gene);
  py::dict out;
  add_gene_arrays(genes, out);
  out["warnings"] = fit.warnings;
  return out;
}

py::dict path_dict(const model::PathFitResult& fit) {
  std::vector<const model::GeneFit*> genes;
  std::vector<double> ratio, entry_ratio, stability, strength, scaled_size;
  std::vector<std::int64_t> pair_target, pair_regulator;
  for (const model::GenePath& gene : fit.genes) {
    genes.push_back(&gene.fit);
    ratio.push_back(gene.ratio);
    for (const model::PathPair& pair : gene.pairs) {
      // The target is repeated on every pair row; paths_of uses it to find where one gene's pairs
      // end and the next gene's begin.
      pair_target.push_back(static_cast<std::int64_t>(gene.fit.target));
      pair_regulator.push_back(static_cast<std::int64_t>(pair.regulator));
      entry_ratio.push_back(pair.entry_ratio);
      stability.push_back(pair.stability);
      strength.push_back(pair.strength);
      scaled_size.push_back(pair.scaled_size);
    }
  }
  py::dict out;
  add_gene_arrays(genes, out);
  out["ratio"] = array_of(ratio);
  out["pair_target"] = array_of(pair_target);
  out["pair_regulator"] = array_of(pair_regulator);
  out["entry_ratio"] = array_of(entry_ratio);
  out["stability"] = array_of(stability);
  // The pair_ prefix keeps these two apart from "strength" and "scaled_size", which
  // add_gene_arrays has already put in the dict for the edges; without it the edge columns would
  // be overwritten.
  out["pair_strength"] = array_of(strength);
  out["pair_scaled_size"] = array_of(scaled_size);
  out["warnings"] = fit.warnings;
  return out;
}

// Looks up only the keys it needs and ignores others, which lets paths_of pass it a path fit's
// dict. Every column is read and measured before the first gene is built.
model::FitResult fit_of(const py::dict& arrays) {
  const auto edge_target = read<std::int64_t>(arrays, "edge_target");
  const auto edge_regulator = read<std::int64_t>(arrays, "edge_regulator");
  const auto strength = read<double>(arrays, "strength");
  const auto scaled_size = read<double>(arrays, "scaled_size");
  const auto target = read<std::int64_t>(arrays, "target");
  const auto lambda = read<double>(arrays, "lambda");
  const auto lambda_max = read<double>(arrays, "lambda_max");
  const auto objective = read<double>(arrays, "objective");
  const auto intercept = read<double>(arrays, "intercept");
  const auto self_strength = read<double>(arrays, "self_strength");
  const auto outcome = read<std::string>(arrays, "outcome");
  // edge_target sets the length for the edge columns, as target does for the gene columns below.
  for (const auto& [size, key] : {std::pair{edge_regulator.size(), "edge_regulator"},
                                  std::pair{strength.size(), "strength"}, std::pair{scaled_size.size(), "scaled_size"}})
    check_length(size, edge_target.size(), key);
  for (const auto& [size, key] :
       {std::pair{lambda.size(), "lambda"}, std::pair{lambda_max.size(), "lambda_max"},
        std::pair{objective.size(), "objective"}, std::pair{intercept.size(), "intercept"},
        std::pair{self_strength.size(), "self_strength"}, std::pair{outcome.size(), "outcome"}})
    check_length(size, target.size(), key);

  model::FitResult fit;
  fit.genes.resize(target.size());
  // The cursor is shared by all genes and never goes back. With target {3, 5, 8} and edge_target
  // {3, 3, 8}, gene 3 takes rows 0 and 1, gene 5 none and gene 8 row 2, ending at 3.
  std::size_t edge = 0;
  for (std::size_t g = 0; g < target.size(); ++g) {
    model::GeneFit& gene = fit.genes[g];
    gene.target = static_cast<std::size_t>(target[g]);
    // A gene's edges follow each other, in the genes' order.
    for (; edge < edge_target.size() && edge_target[edge] == target[g]; ++edge)
      gene.strengths.push_back({static_cast<std::size_t>(edge_regulator[edge]), strength[edge], scaled_size[edge]});
    gene.lambda = lambda[g];
    gene.lambda_max = lambda_max[g];
    gene.objective = objective[g];
    gene.intercept = intercept[g];
    gene.self_strength = self_strength[g];
    gene.outcome = outcome_of(outcome[g]);
  }
  // Rows out of order, or for a target not in the list, stop the cursor early. With target {3, 8}
  // and edge_target {3, 8, 3} it ends at 2 of 3, so the stray edge is refused instead of dropped.
  if (edge != edge_target.size()) throw py::value_error("the edges of the result are not in the genes' order");
  // The dict holds no counts, so they are derived again from the rebuilt genes and their reported
  // outcomes.
  fit.counts = model::counts_of(fit.genes);
  fit.warnings = read<std::string>(arrays, "warnings");
  return fit;
}

std::vector<model::GenePath> paths_of(const py::dict& arrays) {
  // Checks and rebuilds the part shared with a plain fit. Only its genes are used further; its
  // counts and warnings are not returned.
  model::FitResult fit = fit_of(arrays);
  const auto ratio = read<double>(arrays, "ratio");
  const auto pair_target = read<std::int64_t>(arrays, "pair_target");
  const auto pair_regulator = read<std::int64_t>(arrays, "pair_regulator");
  const auto entry_ratio = read<double>(arrays, "entry_ratio");
  const auto stability = read<double>(arrays, "stability");
  const auto strength = read<double>(arrays, "pair_strength");
  const auto scaled_size = read<double>(arrays, "pair_scaled_size");
  check_length(ratio.size(), fit.genes.size(), "ratio");
  for (const auto& [size, key] :
       {std::pair{pair_regulator.size(), "pair_regulator"}, std::pair{entry_ratio.size(), "entry_ratio"},
        std::pair{stability.size(), "stability"}, std::pair{strength.size(), "pair_strength"},
        std::pair{scaled_size.size(), "pair_scaled_size"}})
    check_length(size, pair_target.size(), key);

  std::vector<model::GenePath> genes(fit.genes.size());
  // Same scheme as the edge cursor in fit_of, over the pair rows. Pairs and edges are separate
  // runs, so a gene may have a different number of each.
  std::size_t pair = 0;
  for (std::size_t g = 0; g < genes.size(); ++g) {
    model::GenePath& gene = genes[g];
    gene.position = g;
    // Has to come before the pair loop, which compares against gene.fit.target. The strengths are
    // moved, not copied, and fit.genes[g] is not read again.
    gene.fit = std::move(fit.genes[g]);
    gene.ratio = ratio[g];
    for (; pair < pair_target.size() && pair_target[pair] == static_cast<std::int64_t>(gene.fit.target); ++pair)
      gene.pairs.push_back({static_cast<std::size_t>(pair_regulator[pair]), entry_ratio[pair], stability[pair],
                            strength[pair], scaled_size[pair]});
  }
  // As with the edges, a remainder means some pairs matched no gene at their place in the order.
  if (pair != pair_target.size()) throw py::value_error("the pairs of the result are not in the genes' order");
  return genes;
}

py::dict ranked_columns(const netexport::NamedNetwork& network, double threshold) {
  std::vector<std::size_t> tf, gene;
  std::vector<double> strength, sign, score;
  // One vector per further column of the network, filled in step with the edges so that row i of
  // each column describes the same edge.
  std::vector<std::vector<double>> extra(network.columns.size());
  for (const netexport::Edge& edge : netexport::ranked_edges(network, threshold)) {
    tf.push_back(edge.tf);
    gene.push_back(edge.gene);
    strength.push_back(edge.strength);
    // The gene comes first in this call, although tf comes first in the output.
    sign.push_back(network.sign(edge.gene, edge.tf));
    score.push_back(edge.score);
    // Column values lie gene by gene, with one slot per tf. With 4 tfs, gene 2 and tf 1 are at 2 *
    // 4 + 1 = 9.
    for (std::size_t c = 0; c < extra.size(); ++c)
      extra[c].push_back(network.columns[c].values[edge.gene * network.tf_count() + edge.tf]);
  }
  // A list of pairs keeps the columns' order and would also hold two columns of the same name,
  // which a dict would not.
  py::list columns;
  for (std::size_t c = 0; c < extra.size(); ++c)
    columns.append(py::make_tuple(network.columns[c].name, array_of(extra[c])));
  py::dict out;
  out["tf"] = to_indices(tf);
  out["gene"] = to_indices(gene);
  out["tf_names"] = network.tf_names;
  out["gene_names"] = network.gene_names;
  out["strength"] = array_of(strength);
  out["sign"] = array_of(sign);
  out["score"] = array_of(score);
  out["extra"] = columns;
  return out;
}

}  // namespace grnlp
