// Steps that the whole-model run and the gene-by-gene run share: clearing
// the outputs of an earlier run, the counts line, and the reason why a
// solver report does not give an optimal network.
#pragma once

#include <string>

#include "sorvik/expression_file.hpp"
#include "sorvik/solution_report.hpp"

namespace sorvik {

// Removes the TRN.lp, TRN.out and TRN.dat that an earlier run left (any that
// is the data file itself stays), so that a run which stops early leaves only
// the files it wrote itself.
void remove_earlier_outputs(const std::string& data_file);

void print_counts(const ExpressionCounts& counts);

// Empty when the report says the solution is optimal; else why not, in a
// phrase that names `report_name` when the report has no status line.
std::string not_optimal_reason(const SolutionReport& report, const std::string& report_name);

}  // namespace sorvik
