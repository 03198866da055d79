#include "sorvik/per_gene_run.hpp"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sorvik/expression_file.hpp"
#include "sorvik/failure.hpp"
#include "sorvik/lp_model_writer.hpp"
#include "sorvik/network_output.hpp"
#include "sorvik/run_files.hpp"
#include "sorvik/run_steps.hpp"
#include "sorvik/scratch_directory.hpp"
#include "sorvik/solution_report.hpp"
#include "sorvik/solver_run.hpp"

namespace sorvik {

namespace {

constexpr const char* kScratchPrefix = "TRN.genes.";
// How much of a failed solver's output goes into the message.
constexpr std::size_t kLogShown = 4000;

// What became of one gene.
struct GeneOutcome {
  bool solved = false;
  std::string not_optimal;  // why the report is not optimal; empty when it is
  std::string failure;      // why the gene could not be solved; empty when it was
};

std::string gene_label(int gene) { return "gene " + std::to_string(gene); }

std::string tail_of_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.size() > kLogShown) text = "..." + text.substr(text.size() - kLogShown);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The gene-by-gene solve: each thread takes the next gene until every gene is
// done or one has failed.
class GeneSolves {
 public:
  GeneSolves(const ExpressionData& data, double weight, const ScratchDirectory& scratch)
      : data_(data),
        weight_(weight),
        scratch_(scratch),
        outcomes_(static_cast<std::size_t>(data.counts.genes)),
        u_(static_cast<std::size_t>(data.counts.genes) * data.counts.tfs, 0.0),
        v_(u_.size(), 0.0) {}

  void run(unsigned threads) {
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) {
      try {
        helpers.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        break;  // fewer at a time than asked for: the threads running take every gene
      }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
  }

  const std::vector<GeneOutcome>& outcomes() const { return outcomes_; }
  const std::vector<double>& u() const { return u_; }
  const std::vector<double>& v() const { return v_; }

 private:
  void work() {
    for (;;) {
      if (failed_.load()) return;
      const int gene = next_.fetch_add(1);
      if (gene >= data_.counts.genes) return;
      GeneOutcome& outcome = outcomes_[static_cast<std::size_t>(gene)];
      try {
        solve(gene, outcome);
        outcome.solved = true;
      } catch (const Failure& failure) {
        outcome.failure = failure.what();
        failed_.store(true);
      } catch (const std::bad_alloc&) {
        outcome.failure = "out of memory";
        failed_.store(true);
      }
    }
  }

  void solve(int gene, GeneOutcome& outcome) {
    const std::string stem = scratch_.file("gene_" + std::to_string(gene));
    const std::string model = stem + ".lp";
    const std::string report_file = stem + ".out";
    const std::string log = stem + ".log";
    write_gene_lp_model(model, data_, weight_, gene);
    try {
      run_solver_on(model, report_file, log);
    } catch (const Failure& failure) {
      const std::string output = tail_of_file(log);
      throw Failure(kStatusFault, std::string(failure.what()) +
                                      (output.empty() ? "" : "; the solver's output:\n" + output));
    }
    const SolutionReport report = read_solution_report(report_file, data_.counts.genes, data_.counts.tfs);
    const auto first = static_cast<std::size_t>(gene) * data_.counts.tfs;
    std::copy_n(report.u.begin() + first, data_.counts.tfs, u_.begin() + first);
    std::copy_n(report.v.begin() + first, data_.counts.tfs, v_.begin() + first);
    outcome.not_optimal = not_optimal_reason(report, report_file);
    // The gene's files are not needed any more; removing them now keeps the
    // directory at one gene's files per thread.
    for (const std::string& file : {model, report_file, log}) std::remove(file.c_str());
  }

  const ExpressionData& data_;
  double weight_;
  const ScratchDirectory& scratch_;
  std::vector<GeneOutcome> outcomes_;  // each entry written by the one thread that took the gene
  std::vector<double> u_;              // genes x tfs; each thread writes its genes' rows only
  std::vector<double> v_;
  std::atomic<int> next_{0};
  std::atomic<bool> failed_{false};
};

// Writes TRN.lp on a thread of its own. finish() waits for it and throws the
// writer's Failure, if any; the destructor waits without throwing, for a run
// that stops before finish().
class ModelRecord {
 public:
  ModelRecord(const ExpressionData& data, double weight)
      : writer_([this, &data, weight] {
          try {
            write_lp_model(kModelFile, data, weight);
          } catch (...) {
            fault_ = std::current_exception();
          }
        }) {}
  ~ModelRecord() {
    if (writer_.joinable()) writer_.join();
  }
  ModelRecord(const ModelRecord&) = delete;
  ModelRecord& operator=(const ModelRecord&) = delete;

  void finish() {
    writer_.join();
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

unsigned available_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

int run_sorvik_per_gene(const CommandLine& command_line, unsigned threads) {
  std::printf("%s\n", command_line.expression_file.c_str());
  remove_earlier_outputs(command_line.expression_file);
  const ExpressionData data = read_expression_file(command_line.expression_file, print_counts);
  const ExpressionCounts& counts = data.counts;
  if (counts.genes == 0) {
    write_lp_model(kModelFile, data, command_line.penalty_weight);
    write_network_file(kNetworkFile, {}, 0, counts.tfs);
    return kStatusOptimal;
  }

  if (threads == 0) threads = available_cores();
  threads = std::min(threads, static_cast<unsigned>(counts.genes));
  std::fflush(stdout);
  std::vector<double> network;
  std::vector<GeneOutcome> outcomes;
  {
    // No gene solve reads TRN.lp, so the record of the whole model, as long
    // to write as many gene solves take, is written beside them.
    ModelRecord record(data, command_line.penalty_weight);
    const ScratchDirectory scratch(kScratchPrefix);
    GeneSolves solves(data, command_line.penalty_weight, scratch);
    solves.run(threads);
    record.finish();
    stop_at_failed_gene(solves.outcomes());
    network = form_network(solves.u(), solves.v());
    outcomes = solves.outcomes();
  }
  print_network(stdout, network, counts.genes, counts.tfs);
  std::fflush(stdout);
  write_network_file(kNetworkFile, network, counts.genes, counts.tfs);
  return report_genes_not_optimal(outcomes);
}

}  // namespace sorvik
