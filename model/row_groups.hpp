// The rows of a study's designs (design.hpp) in the units that folds and
// subsamples take whole: one group per time course (its intervals, in row
// order) or one per steady-state sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/random_stream.hpp"
#include "model/study_data.hpp"

namespace model {

struct RowGroup {
  std::size_t first = 0;  // first row
  std::size_t count = 0;  // rows
};

std::vector<RowGroup> row_groups(const StudyData& study);

// The fold (0 .. folds - 1) of every row for K-fold cross-validation: with
// at least `folds` groups, the groups dealt in turn to the folds in an order
// drawn from `seed`; with fewer (time courses), the rows cut into `folds`
// blocks of consecutive rows. Throws std::invalid_argument when there are
// fewer rows than folds or folds < 2.
std::vector<std::size_t> fold_of_rows(const std::vector<RowGroup>& groups, std::size_t folds, std::uint64_t seed);

// `take` groups drawn without replacement from `stream`, their rows in
// increasing order.
std::vector<std::size_t> subsample_rows(const std::vector<RowGroup>& groups, std::size_t take, RandomStream& stream);

}  // namespace model
