#include "quarn/driver/per_gene_solve.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/exit_status.hpp"
#include "common/progress_line.hpp"
#include "common/usable_memory.hpp"
#include "quarn/driver/diagnostics.hpp"
#include "quarn/driver/gene_study.hpp"
#include "quarn/driver/simplex_gene_solves.hpp"
#include "quarn/driver/study.hpp"
#include "quarn/driver/study_solve.hpp"
#include "quarn/driver/tableau.hpp"

namespace quarn {

namespace {

// "gene 3 (name)", the name without its padding blanks.
std::string gene_label(const Study& study, std::int32_t gene) {
  std::string name = study.gene_names[static_cast<std::size_t>(gene - 1)];
  name.erase(name.find_last_not_of(' ') + 1);
  return "gene " + std::to_string(gene) + " (" + name + ")";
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
std::vector<std::int32_t> genes_with(const std::vector<Chosen>& results, Choice choice) {
  std::vector<std::int32_t> genes;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i].choice == choice) genes.push_back(static_cast<std::int32_t>(i + 1));
  }
  return genes;
}

// Reports the genes whose single-precision solve was not taken, and any that
// could not be solved, one line for each kind. Returns the exit status.
int review_genes(const Study& study, const std::vector<Chosen>& results) {
  if (const auto no_memory = genes_with(results, Choice::no_memory); !no_memory.empty()) {
    complain(gene_list(study, no_memory) + ": the gene's tableau cannot be allocated; " + kNoMemoryNotice);
    return common::kStatusFault;
  }
  if (!program_is_bounded(study)) {
    complain(kUnboundedNotice);
    return common::kStatusNotOptimal;
  }
  int status = common::kStatusOptimal;
  if (const auto resolved = genes_with(results, Choice::resolved); !resolved.empty()) {
    complain(gene_list(study, resolved) + ": " + kResolvedNotice);
  }
  if (const auto neither = genes_with(results, Choice::neither); !neither.empty()) {
    complain(gene_list(study, neither) + ": " + kNeitherOptimalNotice);
    status = common::kStatusNotOptimal;
  }
  return status;
}

// The genes' reports as one: the first non-zero outcome, the sum of the
// optima in gene order, and the network column by column.
SolveResult combine(const Study& study, const std::vector<Chosen>& results) {
  SolveResult whole;
  const auto g = static_cast<std::size_t>(study.gene_count);
  whole.network.assign(g * static_cast<std::size_t>(study.tf_count), 0.0);
  whole.optimal = true;
  for (std::size_t i = 0; i < g; ++i) {
    const SolveResult& gene = results[i].reported;
    if (whole.outcome == 0) whole.outcome = gene.outcome;
    whole.optimum = whole.optimum + gene.optimum;
    whole.optimal = whole.optimal && gene.optimal;
    for (std::size_t j = 0; j < static_cast<std::size_t>(study.tf_count); ++j)
      whole.network[j * g + i] = gene.network[j];
  }
  return whole;
}

}  // namespace

bool gene_tableaus_fit(const Study& study, unsigned threads) {
  if (study.gene_count <= 0) return true;
  GeneStudy genes(study);
  const Study& gene = genes.of_gene(1);
  const std::uint64_t one = tableau_bytes(gene.constraint_count, gene.variable_count, sizeof(float));
  const std::uint64_t physical = common::physical_memory_bytes();
  const std::uint64_t all = one * threads;  // a gene tableau is far below 2^64 / 2^32 bytes
  if (fits_in_memory(all, physical)) return true;
  complain("one gene's " + tableau_size_text(gene, one, entry_kind<float>()) + "; " + std::to_string(threads) +
           " threads need " + std::to_string(all) + " bytes, more than the " + std::to_string(physical) +
           " bytes of physical memory; use fewer threads");
  return false;
}

StudySolve solve_gene_by_gene(const Study& study, unsigned threads) {
  common::ProgressLine progress("quarn", study.gene_count);
  const std::vector<Chosen> results =
      solve_genes(study, threads, [&progress](std::int32_t done) { progress.gene_done(done); });
  progress.finish();

  StudySolve solved;
  solved.status = review_genes(study, results);
  if (solved.status == common::kStatusFault) return solved;
  solved.reported = combine(study, results);
  solved.single_precision = genes_with(results, Choice::resolved).empty();
  return solved;
}

}  // namespace quarn
