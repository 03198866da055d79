// Runs the solver on a model file and waits for it: the command
//   glpsol --lp --simplex -o REPORT MODEL
// in the working directory, glpsol found by the ordinary PATH search, as a
// child process that dies with the run (common/child_process.hpp).
//
// run_solver solves TRN.lp into TRN.out and shares the console, so standard
// output is flushed first: the lines the program wrote so far come before the
// solver's own. Until the run has read it, TRN.out counts as a temporary of
// the run: an interrupt removes it (common/interrupts.hpp). run_solver_on
// takes the two file names and, when a log file is named, sends the solver's
// standard output and standard error there instead of the console (calls
// from several threads at once are safe).
//
// Any report already present is removed before the solver starts, so that a
// report left by an earlier run is never read as this run's. Throws a Failure
// (exit status 1) that says which fault it was when the solver cannot be
// started, is not found, is stopped by a signal, ends with a non-zero status,
// ends without writing its report, or runs longer than the time limit set by
// set_solver_time_limit (it is then killed).
#pragma once

#include <optional>
#include <string>

namespace sorvik {

void run_solver();

void run_solver_on(const std::string& model, const std::string& report, const std::string& log = {});

// The longest a solver may run, in seconds; none (the default): no limit.
// Set once, before any solver starts.
void set_solver_time_limit(std::optional<double> seconds);

// Throws the Failure of a solver that is not found on the PATH, so that a
// run can stop before any work.
void check_solver_present();

}  // namespace sorvik
