// Steps that the whole-model run and the gene-by-gene run share: the
// opening (the data read and checked), the reason why a solver report does
// not give an optimal network, and the named network files.
#pragma once

#include <string>
#include <vector>

#include "netexport/named_network.hpp"
#include "sorvik/command_line.hpp"
#include "sorvik/expression_file.hpp"
#include "sorvik/solution_report.hpp"

namespace sorvik {

// The data of a run and the names of its network files.
struct OpenedRun {
  ExpressionData data;
  netexport::NamedNetwork named;
};

// The opening of both runs: the data file's name on the console; the TRN.out
// that an earlier run left removed (unless it is the data file itself), so
// that no stale report is ever read (TRN.lp and TRN.dat are replaced whole
// when they are written, so a run that stops early leaves those of an
// earlier run as they were); the data read, with its counts line; one line on
// standard error when a level or the penalty weight is not zero but prints
// as zero in the model's six decimals (data scaled by 1e-38, say), naming
// the first such value and the count; and the names for the network files
// (names_for_exports).
OpenedRun open_run(const CommandLine& command_line);

// The network on the console, complete before TRN.dat is written with the
// same rows. network: genes x TFs, row by row.
void print_and_write_network(const std::vector<double>& network, const ExpressionCounts& counts);

// Empty when the report says the solution is optimal; else why not, in a
// phrase that names `report_name` when the report has no status line.
std::string not_optimal_reason(const SolutionReport& report, const std::string& report_name);

// The names of the network files: from --names, checked against the counts
// before anything is solved (a Failure with exit status 1 when they do not
// fit), or gene<i> and tf<j>.
netexport::NamedNetwork names_for_exports(const CommandLine& command_line, const ExpressionCounts& counts);

// Writes the network files the command line asks for, if any; a Failure with
// exit status 1 when one cannot be written. network: genes x TFs, row by row.
void write_exports(const CommandLine& command_line, netexport::NamedNetwork& named, const std::vector<double>& network);

}  // namespace sorvik
