// One run of the table path: the study read from its tables
// (tables/load_study.hpp) with the phase covariates of --perturbed-until
// (model/phase_covariates.hpp), every target's program fitted at one weight
// (model/fit.hpp) or along a path (path_run.hpp: --lambda-path, --select,
// --stability), then the outputs (fit_network.hpp, path_network.hpp) and a
// summary.
//
// Every fault of the tables stops the run before anything is solved, with
// the reader's "FILE:LINE:COLUMN: ..." message after the program's name, and
// status 1; nothing is written. Outputs: the edge list (with its score
// column) on standard output unless --edges names a file, its first
// --edges-top rows (kDefaultEdgesWritten unless --all-edges), ranked from
// the fit's own results (fit_network.hpp: the edge tables) or, for the
// matrix, the drawings and perturbation tables, from the network of every
// pair; then the files of --matrix, --dot and --svg, each written whole
// (netexport). On standard error: the model's warnings (at most
// kWarningsShown lines and a count), a line naming the genes whose program
// is not optimal, and the one-line summary (genes, regulators, courses and
// intervals or samples, the weight or the path mode, the edges written and,
// when fewer than there are, of how many, the time). A progress line counts
// the genes while they are fitted, on a terminal only.
//
// A study whose estimated memory exceeds what the run can have
// (model/study_memory.hpp: the outputs' estimate, then the fit's) stops
// before any gene is solved, and a gene whose fit runs out of memory stops
// the run: "out of memory: " and what did not fit, status 1; memory that
// runs out elsewhere is named by the step ("out of memory while reading the
// tables").
//
// Returns the exit status: 0 when every gene's program is optimal, 3 when
// the run finished with some that are not, 1 on a fault.
#pragma once

#include "inference/table_options.hpp"
#include "netexport/exports.hpp"

namespace inference {

inline constexpr std::size_t kWarningsShown = 10;

int run_table_study(const char* program, const TableRequest& request, const netexport::ExportRequest& exports);

}  // namespace inference
