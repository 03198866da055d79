// How far a fit's best pairs are borne out by the knockouts, data the fit
// was not made from.
//
//   confirmation  the mean, over the N best pairs of the fit (N = the number
//                 of targets; ties broken by pair order), of the place of the
//                 pair in the knockout evidence's ranking of every pair, as a
//                 share (0 the lowest, 1 the highest, ties at their mean
//                 place)
//   reliability   2 x confirmation - 1, at least 0: 0 when the fit's best
//                 pairs move in the knockouts no more than pairs drawn at
//                 random
//
// A fit that ranks true edges first names pairs that the knockouts show
// moving, however noisy they are; a fit of noise, or of data about other
// genes under the same names, names pairs that the knockouts place in the
// middle.
#pragma once

#include "evidence/pair_scores.hpp"

namespace evidence {

// Both score the same pairs (else std::invalid_argument); 0.5 when
// `evidence` ranks every pair alike.
double confirmation(const PairScores& fit, const PairScores& evidence);

double reliability(double confirmation);

}  // namespace evidence
