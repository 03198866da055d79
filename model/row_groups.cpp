/*
 * Splits a study's design rows into groups and deals them out for cross-validation and
 * subsampling. The groups are laid end to end from row 0, and both consumers rely on that to turn
 * group picks into row numbers. Random order comes from a caller's stream or a seed, so equal
 * inputs give equal splits.
 */
#include "model/row_groups.hpp"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

#include "model/random_stream.hpp"

namespace model {

std::vector<RowGroup> row_groups(const StudyData& study) {
  std::vector<RowGroup> groups;
  if (study.series.empty()) {
    for (std::size_t s = 0; s < study.levels.sample_count(); ++s) groups.push_back({s, 1});
    return groups;
  }
  std::size_t row = 0;
  for (const TimeSeries& series : study.series) {
    // Five time points give four rows; the test keeps an empty course from wrapping the unsigned
    // subtraction.
    const std::size_t intervals = series.samples.size() > 0 ? series.samples.size() - 1 : 0;
    groups.push_back({row, intervals});
    row += intervals;
  }
  return groups;
}

namespace {

// 0 .. count - 1 in an order drawn from the stream (Fisher-Yates).
std::vector<std::size_t> shuffled(std::size_t count, RandomStream& stream) {
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // The bound i stays above 0, as below() requires, and an entry may swap with itself.
  for (std::size_t i = count; i > 1; --i) std::swap(order[i - 1], order[stream.below(i)]);
  return order;
}

}  // namespace

std::vector<std::size_t> fold_of_rows(const std::vector<RowGroup>& groups, std::size_t folds, std::uint64_t seed) {
  std::size_t rows = 0;
  for (const RowGroup& g : groups) rows += g.count;
  if (folds < 2) throw std::invalid_argument("cross-validation needs at least 2 folds");
  if (rows < folds)
    throw std::invalid_argument("cross-validation with " + std::to_string(folds) +
                                " folds needs at least as many rows; the study has " + std::to_string(rows));
  std::vector<std::size_t> fold(rows, 0);
  if (groups.size() >= folds) {
    // The key 0 keeps the folds' stream apart from the genes' (keyed by gene index + 1).
    RandomStream stream(seed, 0);
    const std::vector<std::size_t> order = shuffled(groups.size(), stream);
    // Seven groups in three folds are dealt 3, 2 and 2.
    for (std::size_t i = 0; i < order.size(); ++i) {
      const RowGroup& g = groups[order[i]];
      std::fill_n(fold.begin() + static_cast<std::ptrdiff_t>(g.first), g.count, i % folds);
    }
  } else {
    // Ten rows in three folds give blocks of 4, 3 and 3; having at least as many rows as folds
    // leaves no block empty.
    for (std::size_t r = 0; r < rows; ++r) fold[r] = r * folds / rows;
  }
  return fold;
}

std::vector<std::size_t> subsample_rows(const std::vector<RowGroup>& groups, std::size_t take, RandomStream& stream) {
  std::vector<std::size_t> order = shuffled(groups.size(), stream);
  order.resize(std::min(take, order.size()));
  // Groups ascend in row order, so sorting their indices is enough to make the rows increase.
  std::sort(order.begin(), order.end());
  std::vector<std::size_t> rows;
  for (std::size_t g : order) {
    for (std::size_t r = 0; r < groups[g].count; ++r) rows.push_back(groups[g].first + r);
  }
  return rows;
}

}  // namespace model
