#include "sorvik/run_steps.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "common/standard_output.hpp"
#include "netexport/exports.hpp"
#include "netexport/names_file.hpp"
#include "sorvik/failure.hpp"
#include "sorvik/network_output.hpp"
#include "sorvik/run_files.hpp"

namespace sorvik {

namespace fs = std::filesystem;

void remove_earlier_outputs(const std::string& data_file) {
  for (const char* name : {kReportFile}) {
    std::error_code error;
    if (fs::equivalent(name, data_file, error)) continue;
    fs::remove(name, error);
  }
}

void print_counts(const ExpressionCounts& counts) {
  std::printf("Genes: %d, TFs: %d, Samples: %d\n", counts.genes, counts.tfs, counts.samples);
}

void print_and_write_network(const std::vector<double>& network, const ExpressionCounts& counts) {
  print_network(stdout, network, counts.genes, counts.tfs);
  // TRN.dat follows a console report that was printed whole.
  if (!common::standard_output_good()) {
    throw Failure(kStatusFault, std::string("standard output: ") +
                                    std::strerror(errno) +
                                    " (the network was not printed; TRN.dat is not written)");
  }
  write_network_file(kNetworkFile, network, counts.genes, counts.tfs);
}

std::string not_optimal_reason(const SolutionReport& report, const std::string& report_name) {
  if (report.optimal()) return {};
  if (report.status) return "the solver found no optimal solution (status " + *report.status + ")";
  return report_name + " has no Status line";
}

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

}  // namespace sorvik
