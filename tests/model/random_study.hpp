// Seeded random studies for the model's tests: a level table of genes x
// samples, the first `regulator_count` genes as regulators, every gene a
// target, time courses of equal length (or none: steady state), optional
// on/off covariates. Each target's levels follow its regulators' with a few
// non-zero weights and noise, so that fits have something to find.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "model/study_data.hpp"

namespace model_testing {

struct Recipe {
  std::uint32_t seed = 1;
  std::size_t genes = 6;
  std::size_t regulators = 3;
  std::size_t series = 2;  // 0: steady state
  std::size_t points = 6;  // per series; steady state: the sample count
  std::size_t covariates = 0;
};

// "prefix" followed by the number.
inline std::string numbered(const char* prefix, std::size_t number) {
  std::string name(prefix);
  name += std::to_string(number);
  return name;
}

inline model::StudyData random_study(const Recipe& recipe) {
  std::mt19937 random(recipe.seed);
  std::uniform_real_distribution<double> level(0.0, 2.0);
  std::uniform_real_distribution<double> noise(-0.1, 0.1);
  std::uniform_real_distribution<double> step(0.5, 1.5);
  model::StudyData study;
  const std::size_t samples = recipe.series == 0 ? recipe.points : recipe.series * recipe.points;
  for (std::size_t g = 0; g < recipe.genes; ++g) study.levels.genes.push_back(numbered("g", g));
  for (std::size_t s = 0; s < samples; ++s) study.levels.samples.push_back(numbered("s", s));
  study.levels.values.resize(recipe.genes * samples);
  for (std::size_t g = 0; g < recipe.genes; ++g) {
    for (std::size_t s = 0; s < samples; ++s) {
      double v = level(random);
      if (g >= recipe.regulators) {
        // Two regulators drive the gene.
        v = 0.3 + 0.8 * study.levels.values[(g % recipe.regulators) * samples + s] -
            0.5 * study.levels.values[((g + 1) % recipe.regulators) * samples + s] + noise(random);
      }
      study.levels.values[g * samples + s] = v;
    }
  }
  for (std::size_t k = 0; k < recipe.series; ++k) {
    model::TimeSeries series;
    series.name = numbered("series", k);
    double time = 0;
    for (std::size_t t = 0; t < recipe.points; ++t) {
      series.samples.push_back(k * recipe.points + t);
      series.times.push_back(time);
      time += step(random);
    }
    study.series.push_back(series);
  }
  for (std::size_t g = 0; g < recipe.regulators; ++g) study.regulators.push_back(g);
  for (std::size_t g = 0; g < recipe.genes; ++g) study.targets.push_back(g);
  for (std::size_t c = 0; c < recipe.covariates; ++c) {
    study.covariates.names.push_back(numbered("cov", c));
    for (std::size_t s = 0; s < samples; ++s) study.covariates.values.push_back((s + c) % 3 == 0 ? 1.0 : 0.0);
  }
  return study;
}

}  // namespace model_testing
