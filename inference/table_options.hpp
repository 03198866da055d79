// `grnlp infer`'s options of the tables and the model, declared from the
// option table (option_table.hpp: names, values, bounds, defaults, help).
// The mode follows from the files given: --time-series, or --expression
// with --samples, gives time courses; --expression alone gives steady
// states. An option the mode does not take (option_table.hpp: DeclaredBy)
// is a usage error that says how to give time courses.
//
// Inputs (tables/load_study.hpp): --expression, --samples-in-rows, --samples,
// --time-series, --tfs, --targets, --penalty-factors, --covariates, --log2,
// and the perturbation tables --knockouts, --knockdowns, --wildtype, whose
// evidence (evidence/) ranks the edges together with the fit. Any one of
// them may be `-`: standard input.
// The model (model/fit_options.hpp): --lambda or --lambda-ratio, not both,
// or a weight path (model/path_fit.hpp, TableRequest::path) with
// --lambda-path, --select or --stability and their settings; --intercept,
// --scale; with time courses --self-term, --self-edges, --perturbed-until
// (model/phase_covariates.hpp) and --course-ensemble
// (evidence/course_ensemble.hpp).
// Output: --matrix FILE, the network as a matrix (netexport/network_matrix.hpp);
// --edges-top N or --all-edges, the rows of the edge list written.
// The edge list, the drawings, --threshold and --threads are shared options
// (netexport/export_options.hpp, common/per_gene_options.hpp).
//
// Counts and seeds are digits only (common/count.hpp); a decimal is complete
// and finite, a leading plus allowed, a negative zero taken as zero.
#pragma once

#include <CLI/CLI.hpp>
#include <deque>
#include <string>
#include <vector>

#include "inference/option_check.hpp"
#include "inference/option_table.hpp"
#include "netexport/exports.hpp"

namespace inference {

// The file name that stands for standard input or standard output.
inline constexpr char kStandardStream[] = "-";

class TableOptions {
 public:
  // Declares the options of both modes on `app`, which must outlive this
  // object.
  explicit TableOptions(CLI::App& app);

  // After a successful parse: whether a level source (--expression or
  // --time-series) was given.
  bool has_levels() const;

  // After a successful parse: fills `request` and the matrix file of
  // `exports` (check_options), in the mode the files given decide. Returns
  // the usage fault, or an empty text.
  std::string take(TableRequest& request, netexport::ExportRequest& exports) const;

  // The input files named, under the names a clash message uses for them;
  // standard input is none of them.
  std::vector<netexport::OwnFile> input_files(const TableRequest& request) const;

 private:
  // One declared option and the text or flag that CLI11 fills in place.
  struct Declared {
    const OptionDefinition* definition = nullptr;
    CLI::Option* option = nullptr;
    std::string text;
    bool flag = false;
  };

  bool given(OptionId id) const;
  Program mode() const;

  std::deque<Declared> declared_;  // in the table's order; a deque keeps each entry in place
};

// The first argument that names an option of `grnlp infer`'s tables or
// model (as --name or --name=VALUE), for the fixed-layout programs, which
// refuse it; empty when there is none.
std::string table_option_among(int argc, const char* const* argv);

}  // namespace inference
