// Helpers for the tests that run the real sorvik program: running it in a
// working directory, reading the network files and recomputing the objective
// of a network independently of the program.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace sorvik_test {

inline testing_support::RunResult run_sorvik(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                             const std::vector<std::string>& env = {}) {
  return testing_support::run_program(SORVIK_BIN, args, dir, std::nullopt, env);
}

inline std::string fixture(const std::string& name) {
  return testing_support::read_file(std::string(FIXTURES_DIR) + "/sorvik/" + name);
}

// A steady-state problem: levels row by row, as the expression file holds them.
struct Problem {
  int genes = 0;
  int tfs = 0;
  int samples = 0;
  std::vector<double> gene_levels;
  std::vector<double> tf_levels;
  double weight = 0.0;
};

inline double round_to_thousandths(double x) { return std::round(x * 1000.0) / 1000.0; }

// A sparse signed network of one or two TFs per gene; gene levels are the
// network times the TF levels plus noise of at most 0.02. Uses the raw output
// of mt19937, whose sequence the C++ standard fixes, so every platform builds
// the same problem.
inline Problem generate_problem(std::uint32_t seed, int genes, int tfs, int samples, double weight,
                                std::vector<double>& network) {
  std::mt19937 rng(seed);
  auto uniform = [&] { return rng() / 4294967296.0; };
  Problem p{genes, tfs, samples, {}, {}, weight};
  network.assign(genes * tfs, 0.0);
  for (int i = 0; i < genes; ++i) {
    const int edges = 1 + static_cast<int>(rng() % 2);
    for (int e = 0; e < edges; ++e) {
      const double strength = std::round((0.5 + 1.5 * uniform()) * 100.0) / 100.0;
      network[i * tfs + rng() % tfs] = (rng() % 2 == 0 ? 1.0 : -1.0) * strength;
    }
  }
  for (int n = 0; n < tfs * samples; ++n) p.tf_levels.push_back(round_to_thousandths(0.2 + 2.8 * uniform()));
  for (int i = 0; i < genes; ++i) {
    for (int k = 0; k < samples; ++k) {
      double level = 0.04 * uniform() - 0.02;
      for (int j = 0; j < tfs; ++j) level += network[i * tfs + j] * p.tf_levels[j * samples + k];
      p.gene_levels.push_back(round_to_thousandths(level));
    }
  }
  return p;
}

// The expression data file of `problem`, every level written with `%.3f`.
inline std::string expression_file_text(const Problem& p) {
  std::string text = "generated\n" + std::to_string(p.genes) + "\ntfs\n" + std::to_string(p.tfs) + "\nsamples\n" +
                     std::to_string(p.samples) + "\ngene rows\n";
  auto rows = [&](const std::vector<double>& levels, int count) {
    char field[64];
    for (int r = 0; r < count; ++r) {
      for (int k = 0; k < p.samples; ++k) {
        std::snprintf(field, sizeof field, k == 0 ? "%.3f" : " %.3f", levels[r * p.samples + k]);
        text += field;
      }
      text += "\n";
    }
  };
  rows(p.gene_levels, p.genes);
  text += "TF rows\n";
  rows(p.tf_levels, p.tfs);
  return text;
}

// Reads TRN.dat: tab-ended fields, one line per gene.
inline std::vector<double> parse_network(const std::string& text) {
  std::vector<double> values;
  std::istringstream in(text);
  double value = 0;
  while (in >> value) values.push_back(value);
  return values;
}

// sum |X - A.Y| + weight * sum |A|.
inline double objective_of(const Problem& p, const std::vector<double>& network) {
  double total = 0.0;
  for (int i = 0; i < p.genes; ++i) {
    for (int k = 0; k < p.samples; ++k) {
      double fit = 0.0;
      for (int j = 0; j < p.tfs; ++j) fit += network[i * p.tfs + j] * p.tf_levels[j * p.samples + k];
      total += std::fabs(p.gene_levels[i * p.samples + k] - fit);
    }
    for (int j = 0; j < p.tfs; ++j) total += p.weight * std::fabs(network[i * p.tfs + j]);
  }
  return total;
}

// How far objective_of can move when every network entry is rounded to six
// decimals, as TRN.dat holds it.
inline double rounding_bound(const Problem& p) {
  double bound = 0.0;
  for (int i = 0; i < p.genes; ++i) {
    for (int k = 0; k < p.samples; ++k) {
      for (int j = 0; j < p.tfs; ++j) bound += 0.5e-6 * std::fabs(p.tf_levels[j * p.samples + k]);
    }
  }
  return bound + p.weight * p.genes * p.tfs * 0.5e-6;
}

// The optimum the solver reports on its "Objective:  obj = ..." line.
inline double reported_objective(const std::string& report) {
  std::smatch match;
  const std::regex line(R"(Objective:\s+obj = (\S+))");
  if (!std::regex_search(report, match, line)) {
    ADD_FAILURE() << "no objective line in the report:\n" << report;
    return NAN;
  }
  return std::stod(match[1]);
}

}  // namespace sorvik_test
