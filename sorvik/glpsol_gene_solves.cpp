/*
 * Fills the u and v matrices one gene's row at a time, each from a separate solver run. Worker
 * threads take gene indices, and each solve goes from model file to report to that gene's row.
 * Errors end up in the gene's outcome instead of leaving run, so a caller must look at the
 * outcomes before using the matrices.
 */
#include "sorvik/glpsol_gene_solves.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>

#include "common/parallel_for.hpp"
#include "sorvik/failure.hpp"
#include "sorvik/lp_model_writer.hpp"
#include "sorvik/run_steps.hpp"
#include "sorvik/solution_report.hpp"
#include "sorvik/solver_run.hpp"

namespace sorvik {

namespace {

// How much of a failed solver's output goes into the message.
constexpr std::size_t kLogShown = 4000;

// A file that cannot be opened gives an empty string, as an empty one does. Of 4100 bytes, the
// last 4000 are kept behind "...".
std::string tail_of_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.size() > kLogShown) text = "..." + text.substr(text.size() - kLogShown);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

// The data and the scratch directory are held by reference and must outlive this object. v_ takes
// its size from u_, so u_ has to stay declared first.
GeneSolves::GeneSolves(const ExpressionData& data, double weight, const ScratchDirectory& scratch)
    : data_(data),
      weight_(weight),
      scratch_(scratch),
      outcomes_(static_cast<std::size_t>(data.counts.genes)),
      u_(static_cast<std::size_t>(data.counts.genes) * data.counts.tfs, 0.0),
      v_(u_.size(), 0.0) {}

// After a stop, a gene that was never taken has solved false and an empty failure, so an empty
// failure alone does not prove a result.
void GeneSolves::run(unsigned threads) {
  common::parallel_workers(outcomes_.size(), threads, [this](common::WorkItems& genes) {
    while (const std::optional<std::size_t> gene = genes.next()) {
      GeneOutcome& outcome = outcomes_[*gene];
      try {
        solve(static_cast<int>(*gene), outcome);
        outcome.solved = true;
      } catch (const Failure& failure) {
        outcome.failure = failure.what();
        genes.stop();
      } catch (const std::bad_alloc&) {
        outcome.failure = "out of memory";
        genes.stop();
      } catch (const std::exception& error) {
        outcome.failure = error.what();
        genes.stop();
      }
    }
  });
}

void GeneSolves::solve(int gene, GeneOutcome& outcome) {
  const std::string stem = scratch_.file("gene_" + std::to_string(gene));
  const std::string model = stem + ".lp";
  const std::string report_file = stem + ".out";
  const std::string log = stem + ".log";
  write_gene_lp_model(model, data_, weight_, gene);
  try {
    run_solver_on(model, report_file, log);
  } catch (const Failure& failure) {
    // The log is read here, while the scratch directory still exists.
    const std::string output = tail_of_file(log);
    throw Failure(kStatusFault,
                  std::string(failure.what()) + (output.empty() ? "" : "; the solver's output:\n" + output));
  }
  const SolutionReport report = read_solution_report(report_file, data_.counts.genes, data_.counts.tfs, gene);
  // The report's arrays are indexed like the whole network: with 5 TFs, gene 2 copies entries 10
  // to 14.
  const auto first = static_cast<std::size_t>(gene) * data_.counts.tfs;
  std::copy_n(report.u.begin() + first, data_.counts.tfs, u_.begin() + first);
  std::copy_n(report.v.begin() + first, data_.counts.tfs, v_.begin() + first);
  // A result that is not optimal is still stored and counts as solved.
  outcome.not_optimal = not_optimal_reason(report, report_file);
  // The gene's files are not needed any more; removing them now keeps the
  // directory at one gene's files per thread.
  for (const std::string& file : {model, report_file, log}) std::remove(file.c_str());
}

}  // namespace sorvik
