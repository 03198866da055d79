#include "quarn/driver/run.hpp"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "common/available_cores.hpp"
#include "quarn/driver/block_solve.hpp"
#include "quarn/driver/diagnostics.hpp"
#include "quarn/driver/input_file.hpp"
#include "quarn/driver/named_network.hpp"
#include "quarn/driver/report.hpp"
#include "quarn/driver/resolve_ahead.hpp"
#include "quarn/driver/study.hpp"
#include "quarn/driver/study_solve.hpp"
#include "quarn/driver/tableau.hpp"
#include "quarn/output/network_file.hpp"
#include "quarn/simplex/simplex.hpp"
#include "netexport/exports.hpp"

namespace quarn {

namespace {

// The whole study in one tableau can outgrow the machine; the gene-by-gene
// run needs one gene's tableau per thread.
constexpr char kPerGeneHint[] = "; quarn --per-gene solves the genes one by one, each in a tableau of its own";

// Whether the whole study's tableau in the Real instantiation would fit in
// the machine's memory; the reason on standard error when it would not. The
// run keeps this rule although it solves the study gene block by gene block.
template <typename Real>
bool whole_tableau_fits(const Study& study) {
  const std::uint64_t bytes = tableau_bytes(study.constraint_count, study.variable_count, sizeof(Real));
  const std::uint64_t physical = physical_memory_bytes();
  if (fits_in_memory(bytes, physical)) return true;
  complain(tableau_size_text(study, bytes, entry_kind<Real>()) + ", more than the " + std::to_string(physical) +
           " bytes of physical memory" + kPerGeneHint);
  return false;
}

// Solves the whole study in the Real instantiation of the solver. The blocks
// give the whole tableau's result without its memory; the whole tableau,
// created only for this call so that a re-solve never holds two, is the way
// of record when they cannot. False when neither can be had, with the
// reason on standard error.
template <typename Real>
bool solve_whole(const Study& study, const SimplexOptions<Real>& options, SolveResult& result) {
  bool count_printed = false;
  if (solve_study_in_blocks(study, options, result, count_printed, BlockRunOptions{common::available_cores()}))
    return true;
  SimplexOptions<Real> whole_options = options;
  if (count_printed) whole_options.print_var_count = false;
  Tableau<Real> tableau;
  if (!solve_study(study, whole_options, tableau, result)) {
    const std::uint64_t bytes = tableau_bytes(study.constraint_count, study.variable_count, sizeof(Real));
    complain(tableau_size_text(study, bytes, entry_kind<Real>()) + ", which cannot be allocated" + kPerGeneHint);
    return false;
  }
  return true;
}

// The double-precision re-solve: the one that ran ahead when it did.
bool resolve(const Study& study, ResolveAhead& ahead, SolveResult& result) {
  if (!whole_tableau_fits<double>(study)) return false;
  return ahead.take(result) || solve_whole(study, resolve_options(study), result);
}

}  // namespace

int run_quarn(const netexport::ExportRequest& exports) {
  Study study;
  InputFault fault;
  if (!read_input_file(kInputFile, study, fault)) {
    complain_about_input(fault);
    return kFault;
  }
  print_counts(stdout, study.variable_count, study.constraint_count);

  if (!whole_tableau_fits<float>(study)) return kFault;
  std::optional<ResolveAhead> ahead;
  if (program_is_bounded(study)) ahead.emplace(study);
  SolveResult single;
  if (!solve_whole(study, SimplexOptions<float>{}, single)) return kFault;

  int status = kOptimalNetwork;
  const SolveResult* reported = &single;
  SolveResult redone;
  if (!program_is_bounded(study)) {
    complain(kUnboundedNotice);
    status = kNotOptimal;
  } else if (!single.optimal) {
    if (resolve(study, *ahead, redone) && redone.optimal) {
      complain(kResolvedNotice);
      reported = &redone;
    } else {
      complain(kNeitherOptimalNotice);
      status = kNotOptimal;
    }
  }

  ahead.reset();
  print_outcome(stdout, reported->outcome, reported->optimum);
  print_network(stdout, reported->network, study.gene_count, study.tf_count);
  std::fflush(stdout);

  std::string error;
  if (!write_network(reported->network.data(), study.gene_count, study.tf_count, error)) {
    complain(error);
    return kFault;
  }
  if (exports.any() &&
      !netexport::write_exports(exports, named_network(study, reported->network, reported == &single), error)) {
    complain(error);
    return kFault;
  }
  return status;
}

}  // namespace quarn
