// A study held in memory, as the table readers give it and as the per-gene
// model takes it: no file format here, so that a caller with its data in
// memory already (the Python package) builds these directly.
//
// Genes and samples are numbered from 0 in the order of the table they came
// from. Every level is a finite number, in the data's own units (log2
// levels already taken as 2^v where the user said so).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace model {

// The largest share of non-zero levels (or values of a column) at which a
// table of steady states, and a steady-state regulator's values, are held
// compressed (bench/README.md, the compressed columns' threshold).
inline constexpr double kCompressedShare = 0.2;

// The level of every gene in every sample, held dense or, for a table of
// mostly zeros that the reader compresses, gene by gene as its non-zeros.
struct LevelMatrix {
  std::vector<std::string> genes;
  std::vector<std::string> samples;
  std::vector<double> values;  // gene-major: values[gene * samples.size() + sample]; empty when compressed
  // Compressed: gene g's non-zero levels are nonzero_values[gene_start[g]]
  // up to nonzero_values[gene_start[g + 1]], in the samples of
  // nonzero_samples at the same places, increasing. Empty when dense.
  std::vector<std::size_t> gene_start;
  std::vector<std::uint32_t> nonzero_samples;
  std::vector<double> nonzero_values;

  std::size_t gene_count() const { return genes.size(); }
  std::size_t sample_count() const { return samples.size(); }
  bool compressed() const { return !gene_start.empty(); }
  double at(std::size_t gene, std::size_t sample) const {
    if (!compressed()) return values[gene * samples.size() + sample];
    const auto first = nonzero_samples.begin() + static_cast<std::ptrdiff_t>(gene_start[gene]);
    const auto last = nonzero_samples.begin() + static_cast<std::ptrdiff_t>(gene_start[gene + 1]);
    const auto found = std::lower_bound(first, last, sample);
    return found != last && *found == sample ? nonzero_values[static_cast<std::size_t>(found - nonzero_samples.begin())]
                                             : 0.0;
  }
  // The level of `gene` in every sample.
  void gene_levels(std::size_t gene, std::vector<double>& out) const {
    out.assign(sample_count(), 0.0);
    if (!compressed()) {
      std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(gene * sample_count()), sample_count(), out.begin());
      return;
    }
    for (std::size_t e = gene_start[gene]; e < gene_start[gene + 1]; ++e) out[nonzero_samples[e]] = nonzero_values[e];
  }
};

// One time course: its samples in increasing time (at least two).
struct TimeSeries {
  std::string name;
  std::vector<std::size_t> samples;  // into LevelMatrix::samples
  std::vector<double> times;         // strictly increasing, one per sample
};

// Sample-level regressors that enter every gene's fit free of penalty and are
// never edges (a treatment on or off, a batch).
struct Covariates {
  std::vector<std::string> names;
  std::vector<double> values;  // covariate-major: values[covariate * sample_count + sample]
};

// A multiplier of the penalty of one pair: 0 leaves the pair free, larger
// values discourage it. Pairs not listed have factor 1.
struct PenaltyFactor {
  std::size_t regulator = 0;  // gene index of the TF
  std::size_t target = 0;     // gene index of the target
  double factor = 1;
};

// Steady states of perturbation experiments, with the genes of the study's
// levels in the same order: sample k of `knockouts` is the state with gene k
// deleted, of `knockdowns` the state with gene k's transcription lowered
// (both named after gene k); `wildtype` has one sample, the unperturbed
// state. A matrix not given is empty (no genes, no samples).
struct Perturbations {
  LevelMatrix knockouts;
  LevelMatrix knockdowns;
  LevelMatrix wildtype;
};

// Everything a table study holds. For the time-course model `series` is not
// empty; for the steady-state model every sample is one observation and
// `series` is empty.
struct StudyData {
  LevelMatrix levels;
  std::vector<TimeSeries> series;
  std::vector<std::size_t> regulators;  // candidate TFs, gene indices, in the order given
  std::vector<std::size_t> targets;     // genes to explain, gene indices, in the order given
  Covariates covariates;
  std::vector<PenaltyFactor> penalty_factors;
  Perturbations perturbations;
};

}  // namespace model
