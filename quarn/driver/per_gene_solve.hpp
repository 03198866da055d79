// The gene-by-gene strategy of quarn's run: the study's program solved as G
// independent programs, one per gene, on several threads (gene_solves.hpp).
//
// Gene i's equalities involve only its own variables, so the G programs
// together are the study's program; solved with the same pivot rules they
// give the same strengths, and memory is bounded by one gene's tableau per
// thread rather than by the whole study's tableau, which grows with G^2.
//
// The solve reported:
//   outcome  0 when every gene's reported solve has outcome 0, else the first
//            non-zero outcome in gene order;
//   optimum  the sum of the genes' reported optima, added in single
//            precision in gene order, so that it is the same for any number
//            of threads; it agrees with the whole-study optimum to the
//            accuracy of single precision, not to the bit;
//   network  the genes' strengths.
// The choice between the single-precision solve and the double-precision
// re-solve is made gene by gene. After the solves, standard error names the
// genes that were re-solved on one line and those whose solves are both not
// optimal on another, in gene order, the first ten of each by number and
// name and the rest by their count. A gene none of whose solves could get
// its memory and give the optimum is named, and nothing is reported (status
// 1). While the genes are solved and standard error is a terminal, a
// progress line there counts the genes done.
//
// threads: at most this many at once (the budget may grant fewer); never more
// than the genes.
#pragma once

#include "quarn/driver/study.hpp"
#include "quarn/driver/study_strategy.hpp"

namespace quarn {

// Whether one gene tableau per thread fits in the machine's physical
// memory; the reason on standard error when it does not.
bool gene_tableaus_fit(const Study& study, unsigned threads);

StudySolve solve_gene_by_gene(const Study& study, unsigned threads);

}  // namespace quarn
