#include "sorvik/per_gene_run.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/thread_budget.hpp"
#include "sorvik/expression_file.hpp"
#include "sorvik/failure.hpp"
#include "sorvik/glpsol_gene_solves.hpp"
#include "sorvik/lp_model_writer.hpp"
#include "sorvik/network_output.hpp"
#include "sorvik/run_files.hpp"
#include "sorvik/run_steps.hpp"
#include "sorvik/scratch_directory.hpp"

namespace sorvik {

namespace {

constexpr const char* kScratchPrefix = "TRN.genes.";

std::string gene_label(int gene) { return "gene " + std::to_string(gene); }

// Writes TRN.lp on a thread of its own, which holds a share of the thread
// budget until the file is written and then gives it back to the gene
// solves; with no share free, or when the thread cannot be started, it is
// written at once on the calling thread. finish() waits for it and throws
// the writer's Failure, if any; the destructor waits without throwing, for a
// run that stops before finish().
class ModelRecord {
 public:
  ModelRecord(const ExpressionData& data, double weight) {
    auto write = [this, &data, weight] {
      try {
        write_lp_model(kModelFile, data, weight);
      } catch (...) {
        fault_ = std::current_exception();
      }
    };
    common::ThreadClaim share(1);
    if (share.count() > 0) {
      try {
        writer_ = std::thread(
            [write](common::ThreadClaim held) {
              write();
              held.release_at_end();
            },
            std::move(share));
        return;
      } catch (const std::exception&) {
        // No thread (the share went back with it): written here.
      }
    }
    write();
  }
  ~ModelRecord() {
    if (writer_.joinable()) writer_.join();
  }
  ModelRecord(const ModelRecord&) = delete;
  ModelRecord& operator=(const ModelRecord&) = delete;

  void finish() {
    if (writer_.joinable()) writer_.join();
    if (fault_) std::rethrow_exception(fault_);
  }

 private:
  std::exception_ptr fault_;
  std::thread writer_;
};

// Throws for the first gene, in gene order, that failed.
void stop_at_failed_gene(const std::vector<GeneOutcome>& outcomes) {
  int failed = 0;
  std::optional<std::size_t> first;
  for (std::size_t gene = 0; gene < outcomes.size(); ++gene) {
    if (outcomes[gene].failure.empty()) continue;
    ++failed;
    if (!first) first = gene;
  }
  if (!first) return;
  std::string message = gene_label(static_cast<int>(*first)) + ": " + outcomes[*first].failure;
  if (failed > 1) message += "\n(and " + std::to_string(failed - 1) + " more genes failed)";
  throw Failure(kStatusFault, message);
}

int report_genes_not_optimal(const std::vector<GeneOutcome>& outcomes) {
  int status = kStatusOptimal;
  for (std::size_t gene = 0; gene < outcomes.size(); ++gene) {
    if (outcomes[gene].not_optimal.empty()) continue;
    std::fprintf(stderr, "sorvik: %s: %s; the network is not optimal\n", gene_label(static_cast<int>(gene)).c_str(),
                 outcomes[gene].not_optimal.c_str());
    status = kStatusNotOptimal;
  }
  return status;
}

}  // namespace

int run_sorvik_per_gene(const CommandLine& command_line) {
  OpenedRun opened = open_run(command_line);
  const ExpressionData& data = opened.data;
  const ExpressionCounts& counts = data.counts;
  netexport::NamedNetwork& named = opened.named;
  if (counts.genes == 0) {
    write_lp_model(kModelFile, data, command_line.penalty_weight);
    write_network_file(kNetworkFile, {}, 0, counts.tfs);
    write_exports(command_line, named, {});
    return kStatusOptimal;
  }

  std::fflush(stdout);
  std::vector<double> network;
  std::vector<GeneOutcome> outcomes;
  {
    // No gene solve reads TRN.lp, so the record of the whole model, as long
    // to write as many gene solves take, is written beside them.
    ModelRecord record(data, command_line.penalty_weight);
    const ScratchDirectory scratch(kScratchPrefix);
    GeneSolves solves(data, command_line.penalty_weight, scratch);
    solves.run(common::thread_budget());
    record.finish();
    stop_at_failed_gene(solves.outcomes());
    network = form_network(solves.u(), solves.v());
    outcomes = solves.outcomes();
  }
  print_and_write_network(network, counts);
  const int status = report_genes_not_optimal(outcomes);
  write_exports(command_line, named, network);
  return status;
}

}  // namespace sorvik
