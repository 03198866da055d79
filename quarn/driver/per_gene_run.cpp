#include "quarn/driver/per_gene_run.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "common/available_cores.hpp"
#include "quarn/driver/diagnostics.hpp"
#include "quarn/driver/gene_solves.hpp"
#include "quarn/driver/gene_study.hpp"
#include "quarn/driver/input_file.hpp"
#include "quarn/driver/named_network.hpp"
#include "quarn/driver/progress_line.hpp"
#include "quarn/driver/report.hpp"
#include "quarn/driver/study.hpp"
#include "quarn/driver/study_solve.hpp"
#include "quarn/driver/tableau.hpp"
#include "quarn/output/network_file.hpp"
#include "netexport/exports.hpp"

namespace quarn {

namespace {

// "gene 3 (name)", the name without its padding blanks.
std::string gene_label(const Study& study, std::int32_t gene) {
  std::string name = study.gene_names[static_cast<std::size_t>(gene - 1)];
  name.erase(name.find_last_not_of(' ') + 1);
  return "gene " + std::to_string(gene) + " (" + name + ")";
}

// Whether one gene tableau per thread fits in memory; the reason on standard
// error when it does not.
bool gene_tableaus_fit(const Study& gene, unsigned threads) {
  const std::uint64_t one = tableau_bytes(gene.constraint_count, gene.variable_count, sizeof(float));
  const std::uint64_t physical = physical_memory_bytes();
  const std::uint64_t all = one * threads;  // a gene tableau is far below 2^64 / 2^32 bytes
  if (fits_in_memory(all, physical)) return true;
  complain("one gene's " + tableau_size_text(gene, one, entry_kind<float>()) + "; " + std::to_string(threads) +
           " threads need " + std::to_string(all) + " bytes, more than the " + std::to_string(physical) +
           " bytes of physical memory; use fewer threads");
  return false;
}

// The most genes a message names one by one.
constexpr std::size_t kGenesNamed = 10;

// "gene 3 (g3)", or "genes 1 (g1), 4 (g4) and 2 more" for several.
std::string gene_list(const Study& study, const std::vector<std::int32_t>& genes) {
  if (genes.size() == 1) return gene_label(study, genes[0]);
  std::string text = "genes ";
  const std::size_t named = std::min(genes.size(), kGenesNamed);
  for (std::size_t n = 0; n < named; ++n) {
    if (n > 0) text += n + 1 == named && named == genes.size() ? " and " : ", ";
    text += gene_label(study, genes[n]).substr(5);
  }
  if (named < genes.size()) text += " and " + std::to_string(genes.size() - named) + " more";
  return text;
}

// The genes, in gene order, whose result was chosen as `choice`.
std::vector<std::int32_t> genes_with(const std::vector<GeneResult>& results, GeneChoice choice) {
  std::vector<std::int32_t> genes;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i].choice == choice) genes.push_back(static_cast<std::int32_t>(i + 1));
  }
  return genes;
}

// Reports the genes whose single-precision solve was not taken, and any that
// could not be solved, one line for each kind. Returns the exit status so
// far, or kFault.
int review_genes(const Study& study, const std::vector<GeneResult>& results) {
  if (const auto unsolved = genes_with(results, GeneChoice::unsolved); !unsolved.empty()) {
    complain(gene_list(study, unsolved) + ": the gene's tableau cannot be allocated");
    return kFault;
  }
  if (!program_is_bounded(study)) {
    complain(kUnboundedNotice);
    return kNotOptimal;
  }
  int status = kOptimalNetwork;
  if (const auto resolved = genes_with(results, GeneChoice::resolved); !resolved.empty()) {
    complain(gene_list(study, resolved) + ": " + kResolvedNotice);
  }
  if (const auto no_memory = genes_with(results, GeneChoice::resolve_memory); !no_memory.empty()) {
    complain(gene_list(study, no_memory) + ": the double-precision re-solve's tableau cannot be allocated; " +
             kNeitherOptimalNotice);
    status = kNotOptimal;
  }
  if (const auto neither = genes_with(results, GeneChoice::neither); !neither.empty()) {
    complain(gene_list(study, neither) + ": " + kNeitherOptimalNotice);
    status = kNotOptimal;
  }
  return status;
}

// The genes' reports as one: the first non-zero outcome, the sum of the
// optima in gene order, and the network column by column.
SolveResult combine(const Study& study, const std::vector<GeneResult>& results) {
  SolveResult whole;
  const auto g = static_cast<std::size_t>(study.gene_count);
  whole.network.assign(g * static_cast<std::size_t>(study.tf_count), 0.0);
  whole.optimal = true;
  for (std::size_t i = 0; i < g; ++i) {
    const SolveResult& gene = results[i].reported;
    if (whole.outcome == 0) whole.outcome = gene.outcome;
    whole.optimum = whole.optimum + gene.optimum;
    whole.optimal = whole.optimal && gene.optimal;
    for (std::size_t j = 0; j < static_cast<std::size_t>(study.tf_count); ++j) whole.network[j * g + i] = gene.network[j];
  }
  return whole;
}

}  // namespace

unsigned available_cores() { return common::available_cores(); }

int run_quarn_per_gene(unsigned threads, const netexport::ExportRequest& exports) {
  Study study;
  InputFault fault;
  if (!read_input_file(kInputFile, study, fault)) {
    complain_about_input(fault);
    return kFault;
  }
  print_counts(stdout, study.variable_count, study.constraint_count);

  if (threads == 0) threads = available_cores();
  threads = static_cast<unsigned>(std::clamp<std::int64_t>(study.gene_count, 1, threads));
  if (study.gene_count > 0 && !gene_tableaus_fit(GeneStudy(study).of_gene(1), threads)) return kFault;

  print_variable_count(stdout, study.variable_count);
  ProgressLine progress(study.gene_count);
  const std::vector<GeneResult> results =
      solve_genes(study, threads, [&progress](std::int32_t done) { progress.gene_done(done); });
  progress.finish();

  const int status = review_genes(study, results);
  if (status == kFault) return kFault;
  const SolveResult reported = combine(study, results);
  print_outcome(stdout, reported.outcome, reported.optimum);
  print_network(stdout, reported.network, study.gene_count, study.tf_count);
  std::fflush(stdout);

  std::string error;
  if (!write_network(reported.network.data(), study.gene_count, study.tf_count, error)) {
    complain(error);
    return kFault;
  }
  const bool all_single = genes_with(results, GeneChoice::resolved).empty();
  if (exports.any() && !netexport::write_exports(exports, named_network(study, reported.network, all_single), error)) {
    complain(error);
    return kFault;
  }
  return status;
}

}  // namespace quarn
