// One sorvik run from a checked command line to the network: prints the data
// file's name and the counts, reads the expression data, writes the model
// TRN.lp, runs the solver, reads its report TRN.out, prints the network and
// writes it to TRN.dat, all in the working directory.
//
// Before reading, the run removes the TRN.out that an earlier run left (unless
// it is the data file itself), so that no stale report is ever read. TRN.lp
// and TRN.dat are replaced whole when they are written, so a run that stops
// early leaves those of an earlier run as they were.
//
// With no genes there is nothing to solve: the model is written, the solver
// is not run and TRN.dat is left empty.
//
// The names file, when one is given, is read and checked against the counts
// right after the data file. On a run that printed and wrote a network the
// files of --edges, --dot and --svg are written after TRN.dat.
//
// Returns 0 for an optimal network and 3 when the network was printed and
// written but the report does not say the solution is optimal (the reason goes
// to standard error). Every fault throws a Failure.
#pragma once

#include "sorvik/command_line.hpp"

namespace sorvik {

int run_sorvik(const CommandLine& command_line);

}  // namespace sorvik
