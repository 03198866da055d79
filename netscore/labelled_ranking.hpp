// A prediction ranked against a gold standard: the labels in ranked order,
// cut into groups of tied confidence (ranking_score.hpp), with what was
// passed over.
#pragma once

#include <cstddef>
#include <vector>

#include "netscore/pair_files.hpp"
#include "netscore/ranking_score.hpp"

namespace netscore {

struct LabelledRanking {
  RankedLabels labels;
  std::size_t ranked = 0;    // predicted pairs of the universe
  std::size_t left_out = 0;  // universe pairs the prediction does not rank
  std::size_t outside = 0;   // predicted pairs not in the universe, passed over
};

LabelledRanking label_ranking(const std::vector<ScoredPair>& prediction, const std::vector<GoldPair>& gold);

}  // namespace netscore
