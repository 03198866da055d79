// One ranking score from several sources of per-pair evidence, each weighed
// by how informative it is, judged from its own scores alone.
//
// A source that tells edges apart gives a few pairs scores far above the
// bulk of its pairs; one that does not gives its best pairs scores little
// above the rest. So for each source s (its pairs other than self pairs):
//
//   bulk_s        the 90th percentile of its positive scores (linear
//                 interpolation between order statistics)
//   separation_s  the mean of its N largest scores / bulk_s, N = the number
//                 of targets (about one edge per target; at least 1, at most
//                 the pairs there are)
//   weight_s      separation_s - 1 (0 for a flat source: its best pairs are
//                 its bulk)
//
//   combined_ij = sum_s weight_s * s_ij / bulk_s
//
// Each source is put on the scale of its own bulk (so units do not matter:
// a z-score and a regression coefficient add alike), and a source counts in
// proportion to how far its best pairs stand above that bulk. A source with
// no positive score has weight 0. When every weight is 0 the sources count
// alike. The bulk is the 90th percentile of the positive scores rather than
// of all of them because a sparse fit scores most pairs exactly 0.
//
// Properties: a flat source leaves the ranking of the others unchanged;
// identical sources rank as one of them does; scaling a source by a
// positive factor changes nothing.
//
// Measured on DREAM4 networks 1-3 (mean AUPR, 10 / 100 genes): the knockout
// evidence alone 0.617 / 0.482; with a weak time-series L1 fit (0.30 / 0.06
// alone) a plain rank average gives 0.529 / 0.187, this rule 0.624 / 0.487;
// with a multifactorial L1 fit (0.23 / 0.02) 0.403 / 0.069 against 0.602 /
// 0.467. (bench/dream4_evidence prints the figures.)
#pragma once

#include <vector>

#include "evidence/pair_scores.hpp"

namespace evidence {

struct SourceWeight {
  double bulk = 0;        // the source's scale; 0 when it has no positive score
  double separation = 1;  // its best pairs over its bulk
  double weight = 0;      // separation - 1
};

SourceWeight source_weight(const PairScores& source);

// Every source must score the same pairs (same regulators and targets, in
// the same order; else std::invalid_argument), and there is at least one.
PairScores combined_ranking(const std::vector<PairScores>& sources);

}  // namespace evidence
