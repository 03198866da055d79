// quarn's run from start to end: read input.txt, print the counts, solve the
// linear program with the chosen strategy, print the report and write
// TRN.dat, all in the working directory.
//
// Strategies (study_strategy.hpp): the whole study in blocks, one per gene
// (whole_study_solve.hpp), or gene by gene, one program per gene
// (per_gene_solve.hpp). Both apply the one rule that decides between the
// single-precision solve and the double-precision re-solve
// (solve_choice.hpp), and both use at most the threads of the process's
// budget (common/thread_budget.hpp).
//
// The run checks that the memory its strategy needs fits before it takes it
// (the gene blocks in the memory the program can still take; one gene's
// tableau per thread in the physical memory), and stops with a message after
// the counts line when it does not. Then it prints the variable count line
// (line 2), solves, and prints the report.
//
// On a run that printed and wrote a network (status 0 or 3), the files that
// `exports` asks for are written after TRN.dat, under the names of input.txt
// without their trailing blanks.
//
// Exit status: 0 an optimal network was printed and written; 1 a fault in
// input.txt (nothing printed, no TRN.dat), memory that the solves cannot get
// (no TRN.dat), or TRN.dat or a requested file not written; 3 the report is
// not an optimal network.
#pragma once

#include "netexport/exports.hpp"

namespace quarn {

enum class SolveStrategy {
  blocks,    // the whole study, one block per gene
  per_gene,  // one program per gene
};

int run_quarn(SolveStrategy strategy = SolveStrategy::blocks, const netexport::ExportRequest& exports = {});

}  // namespace quarn
