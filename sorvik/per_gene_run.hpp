// sorvik's run gene by gene: the same input, TRN.lp, console table and
// TRN.dat as the whole-model run (run.hpp), with the model solved as one
// small model per gene, several solver runs at a time.
//
// Gene i's rows involve only its own w, s, u and v, so the gene models
// together are the whole model, and a solver that is much faster on many small
// models than on one large one finds the same optimum. The run:
//   1. prints the data file's name, clears an earlier run's outputs, reads the
//      data and prints the counts, as the whole-model run does; with no genes
//      it then writes TRN.lp and an empty TRN.dat and ends;
//   2. writes TRN.lp as the whole-model run does, on a thread of its own
//      beside the gene solves of step 3 (none of which reads it) when the
//      thread budget has a share free and the thread can be started, else
//      before them; a fault in writing it stops the run once the gene solves
//      are over;
//   3. creates a directory TRN.genes.XXXXXX in the working directory and, for
//      every gene, writes the gene's own model there (write_gene_lp_model),
//      runs glpsol on it into the gene's own report, with its console output
//      in a log file of the gene, and reads the gene's u and v activities
//      from that report with the report reader; as many genes are in hand
//      at a time, each with its solver process, as the thread budget
//      (common/thread_budget.hpp) has threads left for them;
//   4. removes the directory, also when the run stops with a Failure;
//   5. prints and writes the network, and the named network files that the
//      command line asks for (--names is read before anything is solved), as
//      the whole-model run does.
// No TRN.out is written: each gene's report lives in the directory only while
// it is read.
//
// Every fault of the whole-model run holds gene by gene: a solver that cannot
// be started, fails, is stopped or writes no report, or a malformed report,
// stops the run with a Failure (exit status 1) that names the gene (its
// 0-based index, as in u(i,j)) and, for a solver failure, shows the solver's
// output for it; no new genes are started once one has failed, and no
// TRN.dat is written. A gene whose report does not say optimal is named on
// standard error, and the run ends with status 3 after writing the network.
#pragma once

#include "sorvik/command_line.hpp"

namespace sorvik {

int run_sorvik_per_gene(const CommandLine& command_line);

}  // namespace sorvik
