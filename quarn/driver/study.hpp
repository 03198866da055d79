// The study that quarn's run works on: the run settings, the gene and TF
// names and the time courses read from input.txt, with the slopes computed
// from them and the two counts of the linear program.
//
// Indices are 1-based throughout: data set k = 1..K, gene i = 1..G, TF
// j = 1..F, time point t = 1..n_k, interval t = 1..n_k - 1 (from time point t
// to t + 1). Every data set holds its own rows, sized from its own time-point
// count, so memory follows the data actually read. The reader guarantees that
// every stored level and slope is finite, that every data set has the head's
// gene count, and that M and N fit 32-bit signed integers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quarn {

// Names are kept as 9 characters, blank-padded on the right.
constexpr std::size_t kNameLength = 9;
// The most time courses and time points per time course a run can hold.
constexpr std::int32_t kMaxDataSets = 50;
constexpr std::int32_t kMaxTimePoints = 50;

struct DataSet {
  std::int32_t time_point_count = 0;  // n_k >= 1
  double spare = 0;                   // read and kept; takes no part in the fit
  std::vector<double> gene_levels;    // G x n_k, gene by gene
  std::vector<double> tf_levels;      // F x n_k, TF by TF
  std::vector<double> slopes;         // G x (n_k - 1), gene by gene

  std::int32_t interval_count() const { return time_point_count - 1; }
  double gene_level(std::int32_t i, std::int32_t t) const { return gene_levels[at(i, t, time_point_count)]; }
  double tf_level(std::int32_t j, std::int32_t t) const { return tf_levels[at(j, t, time_point_count)]; }
  double slope(std::int32_t i, std::int32_t t) const { return slopes[at(i, t, interval_count())]; }

 private:
  static std::size_t at(std::int32_t row, std::int32_t t, std::int32_t row_length) {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(row_length) + static_cast<std::size_t>(t - 1);
  }
};

struct Study {
  double penalty_weight = 0.5;  // lambda: cost per unit of regulation strength
  std::int32_t log_flag = 0;    // 1: the file held base-2 logarithms of the levels
  std::int32_t data_set_capacity = 0;
  std::int32_t gene_count = 0;  // G
  std::int32_t tf_count = 0;    // F
  std::vector<std::string> gene_names;
  std::vector<std::string> tf_names;
  std::vector<DataSet> data_sets;     // K entries, in file order
  std::int32_t constraint_count = 0;  // M = G x (total number of intervals)
  std::int32_t variable_count = 0;    // N = 2 G F + 2 M
};

}  // namespace quarn
