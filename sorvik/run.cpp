/*
 * Carries one run from the parsed command line to an exit status. The stages hand over through the
 * fixed files, so their order matters: the model is written before run_solver starts, and the
 * report is read once it returns. The activities in the report become the network, which is
 * printed, saved and passed to the optional exports. A solution not reported optimal still yields
 * its network and differs by the returned status, while a names or export fault leaves as a
 * Failure.
 */
#include "sorvik/run.hpp"

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "netexport/exports.hpp"
#include "netexport/names_file.hpp"
#include "sorvik/expression_file.hpp"
#include "sorvik/failure.hpp"
#include "sorvik/lp_model_writer.hpp"
#include "sorvik/network_output.hpp"
#include "sorvik/run_files.hpp"
#include "sorvik/solution_report.hpp"
#include "sorvik/solver_run.hpp"

namespace sorvik {

namespace {

namespace fs = std::filesystem;

void remove_earlier_outputs(const std::string& data_file) {
  for (const char* name : {kModelFile, kReportFile, kNetworkFile}) {
    std::error_code error;
    // The data file may bear one of these output names. Comparing them as files, not as text, also
    // catches another path to the same file, and skipping it keeps the input from being deleted
    // before it is read.
    if (fs::equivalent(name, data_file, error)) continue;
    fs::remove(name, error);
  }
}

void print_counts(const ExpressionCounts& counts) {
  std::printf("Genes: %d, TFs: %d, Samples: %d\n", counts.genes, counts.tfs, counts.samples);
}

int report_status(const SolutionReport& report) {
  if (report.optimal()) return kStatusOptimal;
  if (report.status) {
    std::fprintf(stderr, "sorvik: the solver found no optimal solution (status %s); the network is not optimal\n",
                 report.status->c_str());
  } else {
    std::fprintf(stderr, "sorvik: %s has no Status line; the network is not known to be optimal\n", kReportFile);
  }
  return kStatusNotOptimal;
}

// The names of the network files: from --names, checked against the counts
// before anything is solved, or gene<i> and tf<j>.
netexport::NamedNetwork names_for_exports(const CommandLine& command_line, const ExpressionCounts& counts) {
  netexport::NamedNetwork network;
  const auto genes = static_cast<std::size_t>(counts.genes);
  const auto tfs = static_cast<std::size_t>(counts.tfs);
  if (command_line.names_file) {
    netexport::NetworkNames names;
    std::string error;
    if (!netexport::read_names_file(*command_line.names_file, genes, tfs, names, error)) {
      throw Failure(kStatusFault, error);
    }
    network.gene_names = std::move(names.genes);
    network.tf_names = std::move(names.tfs);
    return network;
  }
  // Default names count from zero like the report's indices: with two genes they are gene0 and
  // gene1, so gene1 labels the row of u(1,j).
  for (std::size_t i = 0; i < genes; ++i) network.gene_names.push_back("gene" + std::to_string(i));
  for (std::size_t j = 0; j < tfs; ++j) network.tf_names.push_back("tf" + std::to_string(j));
  return network;
}

void write_exports(const CommandLine& command_line, netexport::NamedNetwork& named,
                   const std::vector<double>& network) {
  if (!command_line.exports.any()) return;
  named.strengths = network;
  std::string error;
  if (!netexport::write_exports(command_line.exports, named, error)) throw Failure(kStatusFault, error);
}

}  // namespace

int run_sorvik(const CommandLine& command_line) {
  std::printf("%s\n", command_line.expression_file.c_str());
  remove_earlier_outputs(command_line.expression_file);
  const ExpressionData data = read_expression_file(command_line.expression_file, print_counts);
  const ExpressionCounts& counts = data.counts;
  netexport::NamedNetwork named = names_for_exports(command_line, counts);
  write_lp_model(kModelFile, data, command_line.penalty_weight);

  // With no rows to solve, the solver and its report are skipped, but the network file and the
  // requested exports are still written, empty of strengths.
  if (counts.genes == 0) {
    write_network_file(kNetworkFile, {}, 0, counts.tfs);
    write_exports(command_line, named, {});
    return kStatusOptimal;
  }

  run_solver();
  const SolutionReport report = read_solution_report(kReportFile, counts.genes, counts.tfs);
  const std::vector<double> network = form_network(report.u, report.v);
  print_network(stdout, network, counts.genes, counts.tfs);
  // Standard output may be buffered, so the flush puts the network ahead of any message
  // report_status sends to standard error.
  std::fflush(stdout);
  write_network_file(kNetworkFile, network, counts.genes, counts.tfs);
  // Taken before the exports, so that the reason for a non-optimal result is shown even when
  // write_exports throws.
  const int status = report_status(report);
  write_exports(command_line, named, network);
  return status;
}

}  // namespace sorvik
