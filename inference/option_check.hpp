// The table path's options checked and turned into its request, one way for
// both callers: the command line (table_options.hpp) and the Python package
// (python/core.cpp). Each gives the options it was given, each value already
// in its option's C++ type (option_table.hpp: OptionValue); check_options runs
// the table's checks in order and reports the first fault in the caller's
// spelling, or fills the request. What no option sets keeps the model's
// defaults (model/fit_options.hpp, model/path_options.hpp), and the weight
// is kDefaultLambdaRatio x lambda_max when neither --lambda nor
// --lambda-ratio is given. With no modelling option given
// (OptionDefinition::modelling), the program's recommended setting
// (recommended_setting) is taken as if given.
//
// The request's path (TableRequest::path): none of --lambda-path, --select,
// --stability gives the plain fit; --stability takes model::stability_path()
// unless --lambda-path or --lambda-min-ratio is given, the others
// model::PathOptions' path.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "inference/option_table.hpp"
#include "inference/path_request.hpp"
#include "model/fit_options.hpp"
#include "model/phase_covariates.hpp"
#include "netexport/exports.hpp"
#include "tables/load_study.hpp"

namespace inference {

// What a run writes to standard output: the edge list (unless --edges names
// a file), or the matrix or the drawing of an output option given `-`.
enum class StandardOutput { edge_list, matrix, drawing };

struct TableRequest {
  tables::StudyFiles files;
  StandardOutput standard_output = StandardOutput::edge_list;
  model::FitOptions fit;
  PathRequest path;  // mode none: the plain fit at fit's weight
  // --knockout-factors: the perturbation evidence guides the fit through
  // penalty factors (perturbation_ranking.hpp).
  bool knockout_factors = false;
  // --perturbation-fit: the steady-state fit takes the perturbation tables'
  // departures as its samples (perturbation_fit.hpp).
  bool perturbation_fit = false;
  // --perturbed-until: a covariate per time course, 1 at its time points
  // before this time, or before its switch estimated from its levels (auto;
  // model/phase_covariates.hpp), after those of files.covariates.
  std::optional<model::PhaseSwitch> perturbed_until;
  // --course-ensemble: the edges ranked by evidence::course_ensemble of the
  // time courses (perturbation_ranking.hpp), at fit.lambda_ratio and
  // perturbed_until.
  bool course_ensemble = false;
  // --edges-top N, or every edge with --all-edges (common::kEveryItem): the
  // rows of the edge list written.
  std::size_t edges_written = kDefaultEdgesWritten;
  // The recommended setting as setting_text writes it, when it runs (no
  // modelling option given); empty otherwise.
  std::string recommended;
};

struct GivenOption {
  OptionValue value;
  // The value as a fault shows it: quoted text on the command line ("'0.5'"),
  // Python's repr in the package ("0.5").
  std::string shown;
};
using GivenOptions = std::map<OptionId, GivenOption>;

// Fills `request`, and of `exports` the matrix file and the threshold when
// given, from the options of `program` that were given. Returns the usage
// fault, or an empty text.
std::string check_options(Program program, const GivenOptions& given, Spelling spelling, TableRequest& request,
                          netexport::ExportRequest& exports);

}  // namespace inference
