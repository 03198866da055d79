// quarn's run gene by gene: the same input, console report and TRN.dat as the
// whole-study run (run.hpp), with the program solved as G independent
// programs, one per gene, on several threads (gene_solves.hpp).
//
// Gene i's equalities involve only its own variables, so the G programs
// together are the study's program; solved with the same pivot rules they
// give the same strengths, and memory is bounded by one gene's tableau per
// thread rather than by the whole study's tableau, which grows with G^2.
//
// The report:
//   line 1   N and M of the whole study, as in the whole-study run;
//   line 2   N again, once, in the form simplx prints it (the gene solves do
//            not print their own);
//   line 3   the outcome: 0 when every gene's reported solve has outcome 0,
//            else the first non-zero outcome in gene order;
//   line 5   the optimum: the sum of the genes' reported optima, added in
//            single precision in gene order, so that it is the same for any
//            number of threads; it agrees with the whole-study optimum to
//            the accuracy of single precision, not to the bit;
//   then     the network and TRN.dat as in the whole-study run.
// The choice between the single-precision solve and the double-precision
// re-solve is made gene by gene. After the solves, standard error names the
// genes that were re-solved on one line and those whose solves are both not
// optimal on another, in gene order, the first ten of each by number and
// name and the rest by their count. While the genes are solved and standard error is a
// terminal, a progress line there counts the genes done.
//
// On a run that printed and wrote a network (status 0 or 3), the files that
// `exports` asks for are written after TRN.dat, as the whole-study run writes
// them; their strengths count as single precision only when no gene was
// re-solved.
//
// threads: the number of threads; 0 means the processors this process may
// run on. Never more threads than genes.
//
// Exit status as the whole-study run: 0 an optimal network; 1 a fault in
// input.txt, gene tableaus that do not fit in memory (one per thread), or
// TRN.dat or a requested file not written; 3 some gene's reported solve is
// not optimal, or the penalty weight is negative.
#pragma once

#include "netexport/exports.hpp"

namespace quarn {

int run_quarn_per_gene(unsigned threads, const netexport::ExportRequest& exports = {});

// The processors this process may run on (at least 1).
unsigned available_cores();

}  // namespace quarn
