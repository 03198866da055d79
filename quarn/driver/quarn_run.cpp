/*
 * Carries one study from input.txt to the console report, TRN.dat and the requested exports, in a
 * fixed order that ends early at the first fault. The strategy matters only for the memory check
 * and the solve; either way one StudySolve comes back, and its network feeds the report, TRN.dat
 * and the exports alike.
 */
#include "quarn/driver/quarn_run.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/exit_status.hpp"
#include "common/thread_budget.hpp"
#include "netexport/exports.hpp"
#include "quarn/driver/diagnostics.hpp"
#include "quarn/driver/input_file.hpp"
#include "quarn/driver/per_gene_solve.hpp"
#include "quarn/driver/report.hpp"
#include "quarn/driver/report_network.hpp"
#include "quarn/driver/study.hpp"
#include "quarn/driver/study_strategy.hpp"
#include "quarn/driver/whole_study_solve.hpp"
#include "quarn/output/network_file.hpp"

namespace quarn {

int run_quarn(SolveStrategy strategy, const netexport::ExportRequest& exports) {
  Study study;
  InputFault fault;
  if (!read_input_file(kInputFile, study, fault)) {
    complain_about_input(fault);
    return common::kStatusFault;
  }
  print_counts(stdout, study.variable_count, study.constraint_count);

  // Gene by gene: never more threads than genes.
  const unsigned threads =
      static_cast<unsigned>(std::clamp<std::int64_t>(study.gene_count, 1, common::thread_budget()));
  // The per-gene need grows with the thread count, so the check gets the same number as the solve:
  // 300 genes on a budget of 8 give 8, 3 genes give 3.
  const bool fits = strategy == SolveStrategy::per_gene ? gene_tableaus_fit(study, threads) : blocks_fit(study);
  if (!fits) return common::kStatusFault;
  print_variable_count(stdout, study.variable_count);
  const StudySolve solved =
      strategy == SolveStrategy::per_gene ? solve_gene_by_gene(study, threads) : solve_whole_study(study);
  // A result that is merely not optimal goes on to be printed and written, and keeps its status
  // for the final return.
  if (solved.status == common::kStatusFault) return common::kStatusFault;

  const SolveResult& reported = solved.reported;
  print_outcome(stdout, reported.outcome, reported.optimum);
  print_network(stdout, reported.network, study.gene_count, study.tf_count);
  // Pushes the report out before the file writes, which may still fail.
  std::fflush(stdout);

  std::string error;
  if (!write_network(reported.network.data(), study.gene_count, study.tf_count, error)) {
    complain(error);
    return common::kStatusFault;
  }
  if (exports.any() &&
      !netexport::write_exports(exports, named_network(study, reported.network, solved.single_precision), error)) {
    complain(error);
    return common::kStatusFault;
  }
  return solved.status;
}

}  // namespace quarn
