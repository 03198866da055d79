// A study of 120 genes, 40 TFs and one data set of 50 time points in
// natural units, built in memory: its runs take a fraction of a second, long
// enough to watch, and its single-precision solve is solved again in double
// precision, so that the re-solve runs ahead beside it.
#pragma once

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace busy {

inline std::string study() {
  std::mt19937 rng(11);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  const int genes = 120, tfs = 40, points = 50;
  std::string in = "w\n0.5\nl\n0\nc\n1\ng\n";
  in += std::to_string(genes) + "\nnames\n";
  for (int i = 1; i <= genes; ++i) in += 'g' + std::to_string(i) + '\n';
  in += "tfs\n" + std::to_string(tfs) + "\nnames\n";
  for (int j = 1; j <= tfs; ++j) in += 't' + std::to_string(j) + '\n';
  std::vector<std::vector<double>> tf(tfs, std::vector<double>(points));
  for (auto& levels : tf)
    for (double& v : levels) v = uniform(0.5, 8.0);
  in += "set\nc\nc\n" + std::to_string(genes) + " " + std::to_string(points) + "\ntimes\n";
  for (int t = 0; t < points; ++t) in += std::to_string(t) + " ";
  in += "\ns\n0\ngenes\n";
  char field[32];
  for (int i = 0; i < genes; ++i) {
    double level = uniform(0, 10);
    const int a = static_cast<int>(rng() % tfs), b = static_cast<int>(rng() % tfs);
    const double sa = uniform(-2, 2), sb = uniform(-2, 2);
    for (int t = 0; t < points; ++t) {
      std::snprintf(field, sizeof field, "%.5f ", level);
      in += field;
      level += sa * tf[a][t] + sb * tf[b][t] + uniform(-0.5, 0.5);
    }
    in += "\n";
  }
  in += "tfs\n";
  for (const auto& levels : tf) {
    for (double v : levels) {
      std::snprintf(field, sizeof field, "%.5f ", v);
      in += field;
    }
    in += "\n";
  }
  return in + "END\n";
}

}  // namespace busy
