// quarn's run from start to end: read input.txt, print the counts, assemble
// and solve the linear program, print the report and write TRN.dat, all in
// the working directory.
//
// The single-precision solve is the program of record. It is accepted when
// its outcome is 0 and its values satisfy every equality of the program.
// Otherwise, when the program is bounded (penalty weight >= 0, or no
// strength variables), the same program is solved again in double precision
// and reported in its place when that solve is optimal; standard error then
// says so in one line. A negative penalty weight makes the program unbounded:
// the single-precision report stands and standard error says that the
// network is not a solution.
//
// On a run that printed and wrote a network (status 0 or 3), the files that
// `exports` asks for are written after TRN.dat, under the names of input.txt
// without their trailing blanks.
//
// Exit status: 0 an optimal network was printed and written; 1 a fault in
// input.txt (nothing printed, no TRN.dat), a tableau too large for the
// machine, or TRN.dat or a requested file not written; 3 the report is not
// an optimal network.
#pragma once

#include "netexport/exports.hpp"

namespace quarn {

int run_quarn(const netexport::ExportRequest& exports = {});

}  // namespace quarn
