// Runs the solver on the model file and waits for it: the command
//   glpsol --lp --simplex -o TRN.out TRN.lp
// in the working directory, glpsol found by the ordinary PATH search. It
// shares the console, so standard output is flushed first: the lines the
// program wrote so far come before the solver's own.
//
// Any TRN.out already present is removed before the solver starts, so that a
// report left by an earlier run is never read as this run's. Throws a Failure
// (exit status 1) that says which fault it was when the solver cannot be
// started, is not found, is stopped by a signal, ends with a non-zero status
// or ends without writing TRN.out.
#pragma once

namespace sorvik {

void run_solver();

}  // namespace sorvik
