/*
 * Drives the whole-model run by joining the shared steps to the solver. open_run supplies the data
 * and names, the model file feeds the solver, and the report comes back as the u and v strengths
 * from which the network is formed.
 */
#include "sorvik/sorvik_run.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "common/interrupts.hpp"
#include "sorvik/expression_file.hpp"
#include "sorvik/failure.hpp"
#include "sorvik/lp_model_writer.hpp"
#include "sorvik/network_output.hpp"
#include "sorvik/run_files.hpp"
#include "sorvik/run_steps.hpp"
#include "sorvik/solution_report.hpp"
#include "sorvik/solver_run.hpp"

namespace sorvik {

namespace {

int report_status(const SolutionReport& report) {
  const std::string reason = not_optimal_reason(report, kReportFile);
  // An empty reason means optimal. Otherwise the wording separates a status that denies optimality
  // from a report that has none.
  if (reason.empty()) return kStatusOptimal;
  std::fprintf(stderr, "sorvik: %s; the network is %s\n", reason.c_str(),
               report.status ? "not optimal" : "not known to be optimal");
  return kStatusNotOptimal;
}

}  // namespace

int run_sorvik(const CommandLine& command_line) {
  OpenedRun opened = open_run(command_line);
  const ExpressionData& data = opened.data;
  const ExpressionCounts& counts = data.counts;
  netexport::NamedNetwork& named = opened.named;
  write_lp_model(kModelFile, data, command_line.penalty_weight);

  if (counts.genes == 0) {
    write_network_file(kNetworkFile, {}, 0, counts.tfs);
    write_exports(command_line, named, {});
    return kStatusOptimal;
  }

  run_solver();
  const SolutionReport report = read_solution_report(kReportFile, counts.genes, counts.tfs);
  // This has to follow the read: if reading throws, the report is still registered as a temporary.
  common::forget_temporary(kReportFile);  // read whole: the report stays as a record of the solve
  const std::vector<double> network = form_network(report.u, report.v);
  print_and_write_network(network, counts);
  const int status = report_status(report);
  // An export fault throws, so it replaces the status already worked out.
  write_exports(command_line, named, network);
  return status;
}

}  // namespace sorvik
