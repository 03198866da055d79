/*
 * Holds the stages a run goes through on either side of the solver. Beforehand, open_run clears
 * the old report, reads the data, warns of values the model cannot show and settles the names.
 * Afterwards the network is printed and saved, the solver's verdict is put into words and the
 * exports are written. The names chosen at the start travel in OpenedRun and receive their
 * strengths in write_exports.
 */
#include "sorvik/run_steps.hpp"

#include <cerrno>
#include <cmath>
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

namespace {

void remove_earlier_outputs(const std::string& data_file) {
  for (const char* name : {kReportFile}) {
    std::error_code error;
    // An error here, such as no report being present, counts as "not the same file"; the removal
    // then has nothing to do and its own error is dropped too.
    if (fs::equivalent(name, data_file, error)) continue;
    fs::remove(name, error);
  }
}

void print_counts(const ExpressionCounts& counts) {
  std::printf("Genes: %d, TFs: %d, Samples: %d\n", counts.genes, counts.tfs, counts.samples);
}

// True when `value` is not zero but the model's "%f" shows it as zero.
bool lost_in_model(double value) {
  // Magnitudes from 1e-6 up always show a nonzero digit, so they skip the formatting; the smaller
  // ones left also fit the buffer easily.
  if (value == 0 || std::fabs(value) >= 1e-6) return false;
  char text[32];
  std::snprintf(text, sizeof text, "%f", value);
  // Comparing the printed text follows the rounding of "%f" exactly: 4e-7 prints as 0.000000 and
  // is lost, while 6e-7 prints as 0.000001 and is kept. A tiny negative value keeps its sign,
  // hence the second form.
  return std::strcmp(text, "0.000000") == 0 || std::strcmp(text, "-0.000000") == 0;
}

void warn_of_values_lost_in_model(const ExpressionData& data, double penalty_weight) {
  std::size_t lost = 0;
  std::string first;
  const auto look = [&](const std::vector<double>& levels, const char* row_kind) {
    for (std::size_t entry = 0; entry < levels.size(); ++entry) {
      if (!lost_in_model(levels[entry])) continue;
      // The counter rises for every lost value, but the text is built just for the first, so later
      // ones cost no formatting.
      if (lost++ == 0) {
        char text[160];
        const std::size_t samples = static_cast<std::size_t>(data.counts.samples);
        // Levels lie row by row with one entry per sample: with 3 samples, entry 7 is row 2,
        // sample 1, both counted from zero.
        std::snprintf(text, sizeof text, "%s %zu, sample %zu, %g", row_kind, entry / samples, entry % samples,
                      levels[entry]);
        first = text;
      }
    }
  };
  look(data.gene_levels, "gene");
  look(data.tf_levels, "TF");
  // The penalty weight is looked at last and is always counted when lost, but it is named only if
  // no level was lost before it.
  if (lost_in_model(penalty_weight) && lost++ == 0) {
    char text[64];
    std::snprintf(text, sizeof text, "the penalty weight, %g", penalty_weight);
    first = text;
  }
  if (lost == 0) return;
  std::fprintf(stderr,
               "sorvik: warning: %zu value%s not zero but written as 0.000000 in the model's six decimals (first: "
               "%s); the network is fitted as if %s zero\n",
               lost, lost == 1 ? " is" : "s are", first.c_str(), lost == 1 ? "it were" : "they were");
}

}  // namespace

OpenedRun open_run(const CommandLine& command_line) {
  std::printf("%s\n", command_line.expression_file.c_str());
  remove_earlier_outputs(command_line.expression_file);
  // The names start empty because their number depends on the counts, which are known once the
  // data has been read.
  OpenedRun run{read_expression_file(command_line.expression_file, print_counts), {}};
  warn_of_values_lost_in_model(run.data, command_line.penalty_weight);
  run.named = names_for_exports(command_line, run.data.counts);
  return run;
}

void print_and_write_network(const std::vector<double>& network, const ExpressionCounts& counts) {
  print_network(stdout, network, counts.genes, counts.tfs);
  // TRN.dat follows a console report that was printed whole.
  if (!common::standard_output_good()) {
    throw Failure(kStatusFault, std::string("standard output: ") + std::strerror(errno) +
                                    " (the network was not printed; TRN.dat is not written)");
  }
  write_network_file(kNetworkFile, network, counts.genes, counts.tfs);
}

// An empty string stands for success, so callers test the result with empty() instead of asking
// the report again.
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
  // The strengths are copied in only when some export is wanted; the caller's network stays
  // unchanged.
  named.strengths = network;
  std::string error;
  if (!netexport::write_exports(command_line.exports, named, error)) throw Failure(kStatusFault, error);
}

}  // namespace sorvik
