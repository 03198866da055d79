// The command-line options of the table path, declared the same way in both
// programs. A program takes the table path when --expression is given (and,
// in quarn, --time-series); it then reads no fixed-layout file and writes
// none of its fixed-name files.
//
// Inputs (tables/load_study.hpp):
//   --expression FILE     the expression matrix, genes in rows
//   --samples-in-rows     the matrix has a sample per row instead
//   --samples FILE        quarn: the sample sheet or pseudotime table of the matrix
//   --time-series FILE    quarn: time courses in the time-series layout (no matrix, no sheet)
//   --tfs FILE, --targets FILE, --penalty-factors FILE, --covariates FILE
//   --knockouts FILE, --knockdowns FILE, --wildtype FILE: perturbation
//                         tables, whose evidence (evidence/) ranks the edges
//                         together with the fit
//   --log2                every level v is taken as 2^v
// The model (model/fit_options.hpp):
//   --lambda X (X >= 0) or --lambda-ratio R (0 < R <= 1), not both; neither:
//                         ratio kDefaultLambdaRatio
// Or the weights along a path (model/path_fit.hpp, TableRequest::path), none
// of them with --lambda or --lambda-ratio:
//   --lambda-path K       K >= 2 weights down to --lambda-min-ratio R
//                         (0 < R < 1, default 0.01): model::fit_path
//   --select cv[:K][:1se] K-fold cross-validation (K >= 2, default 10) per
//                         gene: model::select_by_cv; path as above, else
//                         PathOptions' (100 weights down to 0.01)
//   --stability B         B >= 1 subsamples: model::stability_ranking, not
//                         with --select; path model::stability_path() unless
//                         --lambda-path or --lambda-min-ratio is given
//   --subsample F (0 < F <= 1), --randomize A (0 < A <= 1),
//   --subsample-intervals (quarn only)   with --stability only
//   --seed N              a whole number, default 1; with --select or --stability
// Counts and seeds are digits only (common/count.hpp).
//   --intercept, --scale
//   --self-term penalised|free|excluded, --self-edges   quarn only
//   --perturbed-until T   quarn only: a free covariate per time course, 1 at its
//                         time points before T (model/phase_covariates.hpp)
//   --course-ensemble     quarn only, with --perturbed-until: the edges ranked
//                         by five readings of the courses combined
//                         (evidence/course_ensemble.hpp); the weight as
//                         --lambda-ratio, no path
// Output:
//   --matrix FILE         the network as a matrix (netexport/network_matrix.hpp)
// The edge list, the drawings, --threshold and --threads are the programs'
// own shared options (netexport/export_options.hpp,
// common/per_gene_options.hpp).
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "model/fit_options.hpp"
#include "netexport/exports.hpp"
#include "inference/path_request.hpp"
#include "tables/load_study.hpp"

namespace inference {

// The weight share of lambda_max taken when neither --lambda nor
// --lambda-ratio is given (measured on DREAM4: README, the table path).
inline constexpr double kDefaultLambdaRatio = 0.2;

// Which program declares the options: the time-course options are quarn's.
enum class Program { time_course, steady_state };

struct TableRequest {
  tables::StudyFiles files;
  model::FitOptions fit;
  PathRequest path;  // mode none: the plain fit at fit's weight
  // --knockout-factors: the perturbation evidence guides the fit through
  // penalty factors (perturbation_ranking.hpp).
  bool knockout_factors = false;
  // --perturbed-until: a covariate per time course, 1 at its time points
  // before this time (model/phase_covariates.hpp), after those of
  // files.covariates.
  std::optional<double> perturbed_until;
  // --course-ensemble: the edges ranked by evidence::course_ensemble of the
  // time courses (perturbation_ranking.hpp), at fit.lambda_ratio and
  // perturbed_until.
  bool course_ensemble = false;
};

class TableOptions {
 public:
  // Declares the options on `app`, which must outlive this object.
  TableOptions(CLI::App& app, Program program);

  // After a successful parse: whether the table path was asked for.
  bool table_path() const;
  // After a successful parse: the first table option given, for the usage
  // error of a table option on the fixed-layout path; empty when none was.
  std::string first_given() const;

  // After a successful parse, on the table path: fills `request` and the
  // matrix file of `exports`. Returns the usage fault, or an empty text.
  std::string take(TableRequest& request, netexport::ExportRequest& exports) const;

  // The input files named, under the names a clash message uses for them.
  std::vector<netexport::OwnFile> input_files(const TableRequest& request) const;

 private:
  Program program_;
  std::string expression_, samples_, time_series_, tfs_, targets_, penalty_factors_, covariates_, matrix_;
  std::string knockouts_, knockdowns_, wildtype_;
  std::string lambda_, lambda_ratio_, self_term_;
  std::string lambda_path_, lambda_min_ratio_, select_, stability_, subsample_, randomize_, seed_;
  bool knockout_factors_ = false;
  bool course_ensemble_ = false;
  bool samples_in_rows_ = false, log2_ = false, intercept_ = false, scale_ = false, self_edges_ = false;
  bool subsample_intervals_ = false;
  std::string perturbed_until_;

  // The weight path, cross-validation and stability settings into `path`;
  // the usage fault, or an empty text.
  std::string take_path(PathRequest& path) const;
  std::vector<CLI::Option*> declared_;
  CLI::Option* expression_option_ = nullptr;
  CLI::Option* samples_option_ = nullptr;
  CLI::Option* time_series_option_ = nullptr;
  CLI::Option* samples_in_rows_option_ = nullptr;
  CLI::Option* lambda_option_ = nullptr;
  CLI::Option* lambda_ratio_option_ = nullptr;
  CLI::Option* self_term_option_ = nullptr;
  CLI::Option* tfs_option_ = nullptr;
  CLI::Option* targets_option_ = nullptr;
  CLI::Option* penalty_factors_option_ = nullptr;
  CLI::Option* covariates_option_ = nullptr;
  CLI::Option* knockouts_option_ = nullptr;
  CLI::Option* knockdowns_option_ = nullptr;
  CLI::Option* wildtype_option_ = nullptr;
  CLI::Option* knockout_factors_option_ = nullptr;
  CLI::Option* matrix_option_ = nullptr;
  CLI::Option* lambda_path_option_ = nullptr;
  CLI::Option* lambda_min_ratio_option_ = nullptr;
  CLI::Option* select_option_ = nullptr;
  CLI::Option* stability_option_ = nullptr;
  CLI::Option* subsample_option_ = nullptr;
  CLI::Option* randomize_option_ = nullptr;
  CLI::Option* subsample_intervals_option_ = nullptr;
  CLI::Option* perturbed_until_option_ = nullptr;
  CLI::Option* course_ensemble_option_ = nullptr;
  CLI::Option* seed_option_ = nullptr;
};

}  // namespace inference
