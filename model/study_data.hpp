// A study held in memory, as the table readers give it and as the per-gene
// model takes it: no file format here, so that a caller with its data in
// memory already (the Python package) builds these directly.
//
// Genes and samples are numbered from 0 in the order of the table they came
// from. Every level is a finite number, in the data's own units (log2
// levels already taken as 2^v where the user said so).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace model {

// The level of every gene in every sample.
struct LevelMatrix {
  std::vector<std::string> genes;
  std::vector<std::string> samples;
  std::vector<double> values;  // gene-major: values[gene * samples.size() + sample]

  std::size_t gene_count() const { return genes.size(); }
  std::size_t sample_count() const { return samples.size(); }
  double at(std::size_t gene, std::size_t sample) const { return values[gene * samples.size() + sample]; }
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
