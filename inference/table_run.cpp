#include "inference/table_run.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/exit_status.hpp"
#include "common/first_ranked.hpp"
#include "common/progress_line.hpp"
#include "common/usable_memory.hpp"
#include "evidence/course_ensemble.hpp"
#include "inference/fit_network.hpp"
#include "inference/path_network.hpp"
#include "inference/path_run.hpp"
#include "inference/perturbation_fit.hpp"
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

// What the outputs take from a run: the rows of the edge list and, for the
// matrix, the drawings and a study with perturbation tables (whose evidence
// ranks every pair), the network of every pair.
struct Outputs {
  double threshold = 0;
  std::size_t limit = common::kEveryItem;  // the rows of the edge list written
  bool network = false;
};

// Whether the run holds the network of every pair.
bool takes_network(const model::StudyData& study, const Outputs& outputs) {
  return outputs.network || has_perturbations(study);
}

// What a fit of the study leaves for the outputs and the messages.
struct FittedStudy {
  netexport::EdgeTable table;
  std::optional<netexport::NamedNetwork> network;  // when the outputs take it
  std::vector<std::string> warnings;
  std::string not_optimal;  // the genes whose program is not optimal; empty when none
};

// The values of every pair a run holds at once: the course ensemble's five
// readings, their combination and a copy that weighs one reading; a network
// of every pair: its strengths, scores and two further columns.
constexpr std::uint64_t kEnsembleValues = 7;
constexpr std::uint64_t kNetworkValues = 4;

// What the outputs of the run will hold, refused before any gene is fitted
// when it cannot fit (model/study_memory.hpp). A plain fit lists at most a
// strength per row of each gene (a vertex of its program); a path, the
// course ensemble and perturbation evidence may list every pair.
void check_output_memory(const model::StudyData& study, const TableRequest& request, const Outputs& outputs) {
  const std::uint64_t targets = study.targets.size();
  model::OutputKeeps keeps;
  keeps.pairs = targets * study.regulators.size();
  const bool every_pair = request.course_ensemble || takes_network(study, outputs);
  const std::uint64_t listable =
      every_pair || request.path.mode != PathMode::none
          ? keeps.pairs
          : targets * std::min<std::uint64_t>(study.levels.sample_count(), study.regulators.size() + 1);
  keeps.rows_written = std::min<std::uint64_t>(outputs.limit, listable);
  if (request.course_ensemble) keeps.readings += kEnsembleValues;
  if (takes_network(study, outputs)) keeps.readings += kNetworkValues;
  model::check_memory(model::output_memory(keeps), common::usable_memory_bytes());
}

// The table of the network when there is one, else the one `sparse` ranks.
template <typename Sparse>
void fill_table(FittedStudy& fitted, const Outputs& outputs, Sparse sparse) {
  fitted.table = fitted.network ? netexport::edge_table(*fitted.network, outputs.threshold, outputs.limit) : sparse();
}

FittedStudy fit_plainly(const model::StudyData& study, const model::FitOptions& options, const Outputs& outputs) {
  const model::FitResult fit = model::fit_study(study, options);
  FittedStudy fitted{{}, {}, fit.warnings, not_optimal_genes(study, fit)};
  if (takes_network(study, outputs)) {
    fitted.network = fit_network(study, fit);
    add_perturbation_evidence(study, fit, *fitted.network);
  }
  fill_table(fitted, outputs, [&] { return fit_edge_table(study, fit, outputs.threshold, outputs.limit); });
  return fitted;
}

// --perturbation-fit: the strengths of the fit of the perturbations'
// departures, the ranking of their ensemble (perturbation_fit.hpp), each
// pair's ensemble score a column `ensemble` beside its ranking with the
// perturbation evidence (departure_ensemble_network).
FittedStudy fit_perturbations(const model::StudyData& study, const model::FitOptions& options, const Outputs& outputs) {
  const DepartureStudy departures = departure_study(study);
  const model::FitResult fit = fit_departures(departures, options);
  FittedStudy fitted{{}, {}, fit.warnings, not_optimal_genes(study, fit)};
  fitted.network = departure_ensemble_network(study, fit, departure_ensemble(departures, options));
  fill_table(fitted, outputs, [] { return netexport::EdgeTable{}; });
  return fitted;
}

// --course-ensemble: the strengths of the fit of `study` (its phase
// covariates added), the ranking of the course ensemble of `base` (the
// same study without them).
FittedStudy fit_with_course_ensemble(const model::StudyData& base, const model::StudyData& study,
                                     const model::FitOptions& options, const model::PhaseSwitch& perturbed_until,
                                     const Outputs& outputs) {
  const model::FitResult fit = model::fit_study(study, options);
  evidence::CourseEnsembleOptions ensemble_options;
  ensemble_options.lambda_ratio = options.lambda_ratio.value_or(kDefaultLambdaRatio);
  ensemble_options.perturbed_until = perturbed_until;
  ensemble_options.threads = options.threads;
  const evidence::PairScores ensemble = evidence::course_ensemble(base, ensemble_options);
  FittedStudy fitted{{}, {}, fit.warnings, not_optimal_genes(study, fit)};
  if (takes_network(study, outputs)) fitted.network = course_ensemble_network(study, fit, ensemble);
  fill_table(fitted, outputs,
             [&] { return course_ensemble_edge_table(study, fit, ensemble, outputs.threshold, outputs.limit); });
  return fitted;
}

FittedStudy fit_along_path(const model::StudyData& study, const model::FitOptions& options, const PathRequest& request,
                           const Outputs& outputs) {
  PathRun run = run_path(study, options, request);
  FittedStudy fitted{{}, {}, std::move(run.warnings), not_optimal_genes(study, run.genes)};
  const PathRanking ranking = path_ranking(request.mode);
  if (takes_network(study, outputs)) fitted.network = path_network(study, run.genes, ranking);
  fill_table(fitted, outputs,
             [&] { return path_edge_table(study, run.genes, ranking, outputs.threshold, outputs.limit); });
  return fitted;
}

// The matrix or the drawing when one of them goes to standard output.
std::string standard_output_text(StandardOutput output, const netexport::NamedNetwork& network,
                                 const netexport::ExportRequest& exports) {
  return output == StandardOutput::matrix ? netexport::network_matrix_text(network, exports.threshold)
                                          : netexport::dot_drawing_text(network, exports.threshold, exports.drawing);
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
  const Outputs outputs{exports.threshold, request.edges_written,
                        exports.matrix_file || exports.dot_file || exports.svg_file || exports.png_file ||
                            request.standard_output != StandardOutput::edge_list};
  try {
    // The fit takes the phase terms after the study's own covariates; the
    // ensemble also reads the courses without them.
    step = "reading the tables";
    study = tables::load_study(request.files);
    check_output_memory(study, request, outputs);
    step = "fitting the genes";
    if (request.course_ensemble) base = study;
    if (request.perturbed_until) model::add_phase_covariates(study, *request.perturbed_until);
    if (request.knockout_factors) guide_by_perturbations(study);
    common::ProgressLine progress(program, static_cast<std::int32_t>(study.targets.size()));
    options.on_gene_done = [&progress](std::size_t done) { progress.gene_done(static_cast<std::int32_t>(done)); };
    if (request.perturbation_fit) {
      fitted = fit_perturbations(study, options, outputs);
    } else if (request.course_ensemble) {
      fitted = fit_with_course_ensemble(base, study, options, *request.perturbed_until, outputs);
    } else {
      fitted = request.path.mode == PathMode::none ? fit_plainly(study, options, outputs)
                                                   : fit_along_path(study, options, request.path, outputs);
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

  // The edge list's text, unless the matrix or the drawing takes standard
  // output in its place and no --edges file asks for it.
  const bool edges_written = exports.edges_file || request.standard_output == StandardOutput::edge_list;
  const std::string edges = edges_written ? netexport::edge_list_text(fitted.table) : std::string();
  // A failed write to standard output is found when the output is closed.
  if (request.standard_output != StandardOutput::edge_list) {
    const std::string text = standard_output_text(request.standard_output, *fitted.network, exports);
    std::fwrite(text.data(), 1, text.size(), stdout);
  } else if (!exports.edges_file) {
    std::fwrite(edges.data(), 1, edges.size(), stdout);
  }
  std::string error;
  if (exports.edges_file && !netexport::write_export_file(*exports.edges_file, edges, error)) {
    complain(program, error);
    return common::kStatusFault;
  }
  netexport::ExportRequest others = exports;
  others.edges_file.reset();
  if (others.any() && !netexport::write_exports(others, *fitted.network, error)) {
    complain(program, error);
    return common::kStatusFault;
  }

  int status = common::kStatusOptimal;
  if (!fitted.not_optimal.empty()) {
    complain(program, fitted.not_optimal + ": the program is not optimal; the network is not an optimal solution");
    status = common::kStatusNotOptimal;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  complain(program, summary_line(study, options, request.path, {fitted.table.edges.size(), fitted.table.listed},
                                 seconds, tables::orientation_note(request.files, study), request.recommended));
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
