#include "inference/table_run.hpp"

#include <chrono>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/exit_status.hpp"
#include "common/progress_line.hpp"
#include "evidence/course_ensemble.hpp"
#include "inference/fit_network.hpp"
#include "inference/path_network.hpp"
#include "inference/path_run.hpp"
#include "inference/perturbation_ranking.hpp"
#include "inference/run_summary.hpp"
#include "model/fit.hpp"
#include "model/phase_covariates.hpp"
#include "model/study_memory.hpp"
#include "netexport/dot_drawing.hpp"
#include "netexport/edge_list.hpp"
#include "netexport/network_matrix.hpp"
#include "tables/matrix_orientation.hpp"
#include "tables/table_error.hpp"

namespace inference {

namespace {

void complain(const char* program, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program, message.c_str());
}

// What a fit of the study leaves for the outputs and the messages.
struct FittedStudy {
  netexport::NamedNetwork network;
  std::vector<std::string> warnings;
  std::string not_optimal;  // the genes whose program is not optimal; empty when none
};

FittedStudy fit_plainly(const model::StudyData& study, const model::FitOptions& options) {
  const model::FitResult fit = model::fit_study(study, options);
  FittedStudy fitted{fit_network(study, fit), fit.warnings, not_optimal_genes(study, fit)};
  add_perturbation_evidence(study, fit, fitted.network);
  return fitted;
}

// --course-ensemble: the strengths of the fit of `study` (its phase
// covariates added), the ranking of the course ensemble of `base` (the
// same study without them).
FittedStudy fit_with_course_ensemble(const model::StudyData& base, const model::StudyData& study,
                                     const model::FitOptions& options, double perturbed_until) {
  const model::FitResult fit = model::fit_study(study, options);
  evidence::CourseEnsembleOptions ensemble;
  ensemble.lambda_ratio = options.lambda_ratio.value_or(kDefaultLambdaRatio);
  ensemble.perturbed_until = perturbed_until;
  ensemble.threads = options.threads;
  return {course_ensemble_network(study, fit, evidence::course_ensemble(base, ensemble)), fit.warnings,
          not_optimal_genes(study, fit)};
}

FittedStudy fit_along_path(const model::StudyData& study, const model::FitOptions& options,
                           const PathRequest& request) {
  PathRun run = run_path(study, options, request);
  return {path_network(study, run.genes, path_ranking(request.mode)), std::move(run.warnings),
          not_optimal_genes(study, run.genes)};
}

// The text for standard output: the table `-` names, else the edge list
// unless --edges names a file.
std::string standard_output_text(StandardOutput output, const netexport::NamedNetwork& network,
                                 const netexport::ExportRequest& exports) {
  switch (output) {
    case StandardOutput::matrix:
      return netexport::network_matrix_text(network, exports.threshold);
    case StandardOutput::drawing:
      return netexport::dot_drawing_text(network, exports.threshold, exports.drawing);
    case StandardOutput::edge_list:
      break;
  }
  return exports.edges_file ? std::string() : netexport::edge_list_text(network, exports.threshold);
}

// The run; `step` names what it is doing, for a fault of memory.
int run_study(const char* program, const TableRequest& request, const netexport::ExportRequest& exports,
              const char*& step) {
  const auto start = std::chrono::steady_clock::now();
  // An export that cannot be written, or dot missing, is found before the work.
  if (const std::string unwritable = netexport::unwritable_exports(exports); !unwritable.empty()) {
    complain(program, unwritable);
    return common::kStatusFault;
  }

  model::StudyData study, base;
  FittedStudy fitted;
  model::FitOptions options = request.fit;
  try {
    // The fit takes the phase terms after the study's own covariates; the
    // ensemble also reads the courses without them.
    step = "reading the tables";
    study = tables::load_study(request.files);
    step = "fitting the genes";
    if (request.course_ensemble) base = study;
    if (request.perturbed_until) model::add_phase_covariates(study, *request.perturbed_until);
    if (request.knockout_factors) guide_by_perturbations(study);
    common::ProgressLine progress(program, static_cast<std::int32_t>(study.targets.size()));
    options.on_gene_done = [&progress](std::size_t done) { progress.gene_done(static_cast<std::int32_t>(done)); };
    if (request.course_ensemble) {
      fitted = fit_with_course_ensemble(base, study, options, *request.perturbed_until);
    } else {
      fitted = request.path.mode == PathMode::none ? fit_plainly(study, options)
                                                   : fit_along_path(study, options, request.path);
    }
    progress.finish();
  } catch (const tables::TableError& error) {
    complain(program, error.what());
    return common::kStatusFault;
  } catch (const std::invalid_argument& error) {
    // A study the tables allow but the model cannot fit.
    complain(program, error.what());
    return common::kStatusFault;
  }
  step = "writing the network";
  for (const std::string& line : shown_warnings(fitted.warnings, kWarningsShown)) complain(program, line);

  const netexport::NamedNetwork& network = fitted.network;
  const std::string standard_output = standard_output_text(request.standard_output, network, exports);
  std::fwrite(standard_output.data(), 1, standard_output.size(), stdout);  // a failure is found at the close
  std::string error;
  if (exports.any() && !netexport::write_exports(exports, network, error)) {
    complain(program, error);
    return common::kStatusFault;
  }

  int status = common::kStatusOptimal;
  if (!fitted.not_optimal.empty()) {
    complain(program, fitted.not_optimal + ": the program is not optimal; the network is not an optimal solution");
    status = common::kStatusNotOptimal;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::size_t edges = netexport::ranked_edges(network, exports.threshold).size();
  complain(program,
           summary_line(study, options, request.path, edges, seconds, tables::orientation_note(request.files, study)));
  return status;
}

}  // namespace

int run_table_study(const char* program, const TableRequest& request, const netexport::ExportRequest& exports) {
  const char* step = "starting";
  try {
    return run_study(program, request, exports, step);
  } catch (const model::OutOfMemory& error) {
    complain(program, std::string("out of memory: ") + error.what());
  } catch (const std::bad_alloc&) {
    complain(program, std::string("out of memory while ") + step);
  }
  return common::kStatusFault;
}

}  // namespace inference
