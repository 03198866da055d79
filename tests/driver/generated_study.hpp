// Generated time-course studies for the program tests: a random sparse signed
// network, TF levels that wander over time, and gene levels whose slopes are
// the network times the TF levels at the start of each interval plus a little
// noise. Each study is written as an input.txt and, independently of quarn's
// own code, as the same linear program in CPLEX LP form for glpsol.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace generated {

enum class Units {
  small,    // TF levels and slopes well below 1
  natural,  // TF levels of a few to tens, slopes of several units per time unit
};

struct StudyRecipe {
  std::uint32_t seed = 1;
  Units units = Units::small;
  double penalty_weight = 0.1;
};

struct GeneratedStudy {
  int genes = 0;
  int tfs = 0;
  std::string input_txt;
  std::string lp;  // the program, minimised
};

// The numbers are written in the file with 7 significant digits and read
// back, so that the LP holds exactly the values quarn reads.
inline double as_written(double value, std::string& out) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.7g", value);
  out += buffer;
  return std::strtod(buffer, nullptr);
}

inline std::string real17(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

inline GeneratedStudy generate_study(const StudyRecipe& recipe) {
  std::mt19937 rng(recipe.seed);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const bool natural = recipe.units == Units::natural;

  GeneratedStudy study;
  const int g = study.genes = pick(3, 6);
  const int f = study.tfs = pick(2, 4);
  const int sets = pick(2, 3);
  std::vector<double> network(static_cast<std::size_t>(g * f), 0.0);
  for (auto& a : network) {
    if (uniform(0, 1) < 0.4) a = (uniform(0, 1) < 0.5 ? -1 : 1) * (natural ? uniform(0.3, 1.5) : uniform(0.2, 1.0));
  }

  std::string& in = study.input_txt;
  in += "penalty weight\n" + real17(recipe.penalty_weight) + "\nlog flag\n0\ncapacity\n3\ngenes\n" + std::to_string(g) +
        "\ngene names\n";
  for (int i = 1; i <= g; ++i) in += "gene" + std::to_string(i) + "\n";
  in += "TFs\n" + std::to_string(f) + "\nTF names\n";
  for (int j = 1; j <= f; ++j) in += "tf" + std::to_string(j) + "\n";

  // Rows of the LP as (coefficient, variable) terms, in quarn's constraint order.
  std::string rows;
  std::string objective;
  int c = 0;
  for (int k = 1; k <= sets; ++k) {
    const int n = pick(8, 10);
    std::vector<double> times(static_cast<std::size_t>(n));
    std::vector<double> tf(static_cast<std::size_t>(f * n));
    std::vector<double> gene(static_cast<std::size_t>(g * n));
    double time = 0;
    for (int t = 0; t < n; ++t) {
      times[t] = time;
      time += natural ? pick(1, 4) * 0.5 : uniform(0.5, 1.5);
    }
    for (int j = 0; j < f; ++j) {
      double level = natural ? uniform(2, 12) : uniform(0.1, 0.8);
      for (int t = 0; t < n; ++t) {
        tf[j * n + t] = level;
        level = std::max(natural ? 0.5 : 0.02, level + (natural ? uniform(-2, 2) : uniform(-0.15, 0.15)));
      }
    }
    for (int i = 0; i < g; ++i) {
      double level = natural ? uniform(5, 40) : uniform(0.2, 1.0);
      for (int t = 0; t < n; ++t) {
        gene[i * n + t] = level;
        if (t + 1 == n) break;
        double rate = natural ? uniform(-0.3, 0.3) : uniform(-0.02, 0.02);
        for (int j = 0; j < f; ++j) rate += network[i * f + j] * tf[j * n + t];
        level += rate * (times[t + 1] - times[t]);
      }
    }

    in += "data set " + std::to_string(k) + "\ncounts\ngenes, time points\n" + std::to_string(g) + " " +
          std::to_string(n) + "\ntimes\n";
    for (int t = 0; t < n; ++t) {
      times[t] = as_written(times[t], in);
      in += t + 1 < n ? " " : "\n";
    }
    in += "spare\n0\ngene rows\n";
    for (int i = 0; i < g; ++i) {
      for (int t = 0; t < n; ++t) {
        gene[i * n + t] = as_written(gene[i * n + t], in);
        in += t + 1 < n ? " " : "\n";
      }
    }
    in += "TF rows\n";
    for (int j = 0; j < f; ++j) {
      for (int t = 0; t < n; ++t) {
        tf[j * n + t] = as_written(tf[j * n + t], in);
        in += t + 1 < n ? " " : "\n";
      }
    }

    for (int i = 0; i < g; ++i) {
      for (int t = 0; t + 1 < n; ++t) {
        ++c;
        const double slope = (gene[i * n + t + 1] - gene[i * n + t]) / (times[t + 1] - times[t]);
        rows += " c" + std::to_string(c) + ": w" + std::to_string(c) + " - s" + std::to_string(c);
        for (int j = 0; j < f; ++j) {
          const std::string pair = std::to_string(i + 1) + "_" + std::to_string(j + 1);
          const std::string z = real17(tf[j * n + t]);
          rows += "\n   + " + z + " u" + pair + " - " + z + " v" + pair;
        }
        rows += "\n   = " + real17(slope) + "\n";
        objective += " + w" + std::to_string(c) + " + s" + std::to_string(c) + "\n";
      }
    }
  }
  in += "END\n";

  for (int i = 1; i <= g; ++i) {
    for (int j = 1; j <= f; ++j) {
      const std::string pair = std::to_string(i) + "_" + std::to_string(j);
      objective += " + " + real17(recipe.penalty_weight) + " u" + pair + " + " + real17(recipe.penalty_weight) + " v" +
                   pair + "\n";
    }
  }
  study.lp = "Minimize\n obj:\n" + objective + "Subject To\n" + rows + "End\n";
  return study;
}

}  // namespace generated
