// One ranking score from several sources of per-pair evidence, each weighed
// by how informative it is, judged from the sources alone (never from a
// known network).
//
// A source that tells edges apart gives a few pairs scores far above the
// bulk of its pairs; one that does not gives its best pairs scores little
// above the rest. So for each source s (its pairs other than self pairs):
//
//   bulk_s        a typical positive score of the source (Bulk below: the
//                 90th percentile of its positive scores by default, or
//                 their median); quantiles interpolate linearly between
//                 order statistics
//   separation_s  the mean of its N largest scores / bulk_s, N = the number
//                 of targets (about one edge per target; at least 1, at most
//                 the pairs there are)
//
// A source can stand out and still be about something else (data of another
// network under the same gene names, or a fit that explains a confounder):
// with three sources or more, each is also checked against every other:
//
//   agreement_s   the mean, over the other sources o, of how many of the N
//                 best pairs of s are among the N best of o, above chance:
//                 (share - c) / (1 - c) with c = N / pairs, at least 0 (ties
//                 broken by pair order); 1 with fewer than three sources
//   weight_s      (separation_s - 1) x agreement_s
//
//   combined_ij = sum_s weight_s * s_ij / bulk_s
//
// Each source is put on the scale of its own bulk (so units do not matter:
// a z-score and a regression coefficient add alike) and counts as far as its
// best pairs stand above that bulk and are borne out by the others. A flat
// source (its best pairs are its bulk) and one with no positive score weigh
// 0. When every weight is 0, the weights by separation alone are taken, and
// when those are 0 too the sources count alike. The bulk is taken over the
// positive scores rather than over all scores because a sparse fit scores
// most pairs exactly 0.
//
// The bulk. The 90th percentile (Bulk::upper_decile, the default) reads a
// dense source well, but a sparse one badly: an L1 fit that keeps two or
// three edges per target has its N best pairs among its top third, so its
// upper decile is near its best and its separation near or below 1 however
// well it ranks: beside knockouts that it ranks better than, such a fit can
// weigh 0 and leave the ranking to them. The median of the positive scores
// (Bulk::median) is the typical score of whatever the source scores at all,
// dense or sparse, so the separation of a fit is how far its best edges
// stand above its typical edge and that of a dense source how far its best
// pairs stand above its typical pair.
//
// Properties (either bulk): a flat source leaves the ranking of the others
// unchanged; identical sources rank as one of them does; scaling a source
// by a positive factor changes nothing.
//
// The rule is chosen on the DREAM4 networks against the plain average of
// ranks, sums of normalised scores, a noisy-OR, robust z-scores and other
// weights (bench/README.md, How the rules were chosen): an average of ranks
// lets a weak source pull the ranking down, and separation alone lets a
// source that stands out about another network count; the agreement check
// keeps both from counting. With two sources there is no third to bear
// either out, and a weak one can still cost. Bulk::median ranks better than
// the upper decile beside a sparse fit (bench/README.md, Accuracy on DREAM4:
// phase covariates and the median bulk).
#pragma once

#include <vector>

#include "evidence/pair_scores.hpp"

namespace evidence {

// What a source's bulk is taken to be (above).
enum class Bulk {
  upper_decile,  // the 90th percentile of the positive scores
  median,        // the median of the positive scores
};

// How the sources of a combination are weighed: by separation and agreement
// (combined_ranking) or by the square root of separation (tempered_ranking).
enum class Weighing { separation, tempered };

struct SourceWeight {
  double bulk = 0;        // the source's scale; 0 when it has no positive score
  double separation = 1;  // its best pairs over its bulk
  double agreement = 1;   // its best pairs borne out by the others'
  double weight = 0;      // what it counts for in the combination
};

// One source alone: its bulk and separation, weight separation - 1 (at
// least 0).
SourceWeight source_weight(const PairScores& source, Bulk bulk = Bulk::upper_decile);

// The weights of the sources in the combination, as above. Every source
// must score the same pairs (same regulators and targets in the same order;
// else std::invalid_argument), and there is at least one.
std::vector<SourceWeight> source_weights(const std::vector<PairScores>& sources, Bulk bulk = Bulk::upper_decile);

PairScores combined_ranking(const std::vector<PairScores>& sources, Bulk bulk = Bulk::upper_decile);

// The tempered combination of two sources or more: each on the scale of its
// bulk, weighed by the square root of its separation weight,
//
//   tempered_ij = sum_s sqrt(max(0, separation_s - 1)) * s_ij / bulk_s
//
// (no agreement check); when every weight is 0, the sources count alike. A
// fit or the course ensemble can stand out far more or far less than the
// knockout evidence whatever it is worth: the full separation weight then
// follows the shape of the scores, and the combination falls below the
// better source where the one that stands out more ranks worse; counted
// alike, a source near chance pulls down the one that ranks well. The square
// root keeps a flat source at 0 and halves the say of the shape (on the log
// scale of the weights' ratio). Weights from how far each source is borne
// out by the other kind of data (a fit's best pairs in the knockouts, the
// knockout evidence's in the courses' slope correlations) or by a split half
// of its own data rank worse: read from one network's data they are noisier
// than the differences they weigh, and a check by weak knockouts takes the
// say from a fit that ranks well (bench/README.md, The simulated networks).
// checked_ranking below bounds such a check and lets it act only where the
// knockouts are themselves borne out.
PairScores tempered_ranking(const std::vector<PairScores>& sources, Bulk bulk = Bulk::median);

// How far `judge` bears out the N best pairs of `ranked` (N = the number of
// targets, at least 1, at most the pairs there are; ties broken by pair
// order): 2 c - 1, c their mean place in `judge`'s ranking of every pair (a
// pair's place: the share of pairs that score below it plus half the share
// that tie with it, itself counted). 1 when judge ranks them all first, about
// 0 at chance, below 0 when it ranks them low. Both score the same pairs
// (else std::invalid_argument).
double borne_out(const PairScores& ranked, const PairScores& judge);

// What the fit counts for beside perturbation evidence that a second table
// repeats (the knockouts beside the knockdowns), from 1/2 to 1:
//
//   r_e    borne_out(evidence, replicate): the evidence's own reliability
//   r_f    borne_out(fit, evidence), at least 0: the fit as the evidence bears it out
//   trust  1 - 1/2 min(1, max(0, r_e) / 0.4) max(0, 1 - r_f / 0.4)
//
// A fit whose best pairs the evidence places near chance is trusted half,
// but only as far as the evidence is itself borne out by its repeat: weak
// knockouts judge nothing and leave the fit its full say. The cut is at
// most half, so a good fit that the evidence happens to miss keeps most of
// its say, and r_e and r_f rest on N pairs each.
double fit_trust(const PairScores& evidence, const PairScores& replicate, const PairScores& fit);

// The tempered combination of `evidence` and `fit` (tempered_ranking, Bulk::
// median) with the fit's weight times fit_trust(evidence, replicate, fit).
// On simulated networks the tempered weights of the two sources differ
// little wherever the fit ranks worse (both stand out alike), and the
// combination falls below the evidence alone where the fit is weak; the
// repeat tells strong evidence from weak, and strong evidence tells a weak
// fit from a good one (bench/README.md, The combination rule).
PairScores checked_ranking(const PairScores& evidence, const PairScores& replicate, const PairScores& fit);

}  // namespace evidence
