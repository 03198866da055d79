// grnlp._core: the C++ core as the Python package sees it. A Study holds a
// model::StudyData built from a dict of named arrays (the package has checked
// the frames they came from); FitSettings (core_settings.hpp) are the fit's
// keyword options, checked by the command line's own option table; fit
// solves some or all of a study's targets under them with the GIL released
// and gives its result as a dict of arrays (core_network.hpp); network ranks
// such a result, read back, by the command line's own functions into the
// edges it writes (course_ensemble and departure_ensemble give the scores
// it ranks by with ensemble=), and warning_lines gives the warnings the
// command line shows for it; strength_text is the edge list's number text;
// score is netscore's; usable_memory and thread_budget are the memory the
// process can still have and the threads a fit takes by default, as the
// programs reckon them; __version__ is the project's version, as the
// programs print it.
// Faults of the model come out as ValueError with its message.
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/heap_arenas.hpp"
#include "common/thread_budget.hpp"
#include "common/usable_memory.hpp"
#include "core_arrays.hpp"
#include "core_network.hpp"
#include "core_settings.hpp"
#include "evidence/course_ensemble.hpp"
#include "inference/fit_network.hpp"
#include "inference/path_network.hpp"
#include "inference/perturbation_fit.hpp"
#include "inference/perturbation_ranking.hpp"
#include "inference/run_summary.hpp"
#include "inference/table_run.hpp"
#include "model/fit.hpp"
#include "model/l1_program.hpp"
#include "model/path_fit.hpp"
#include "model/phase_covariates.hpp"
#include "netexport/named_network.hpp"
#include "netscore/labelled_ranking.hpp"
#include "netscore/ranking_score.hpp"

namespace py = pybind11;
using grnlp::array_of;
using grnlp::Doubles;
using grnlp::doubles_of;
using grnlp::Indices;
using grnlp::indices_of;
using grnlp::to_indices;

namespace {

// A perturbation matrix of the study's genes (model::Perturbations): genes x
// `samples` levels, or nothing when the array is empty.
model::LevelMatrix perturbation_of(const Doubles& levels, const std::vector<std::string>& genes,
                                   std::vector<std::string> samples, const char* what) {
  model::LevelMatrix matrix;
  if (levels.size() == 0) return matrix;
  if (levels.ndim() != 2 || static_cast<std::size_t>(levels.shape(0)) != genes.size() ||
      static_cast<std::size_t>(levels.shape(1)) != samples.size())
    throw py::value_error(std::string("the ") + what + " array is not genes x " + std::to_string(samples.size()));
  matrix.genes = genes;
  matrix.samples = std::move(samples);
  matrix.values = doubles_of(levels);
  return matrix;
}

Doubles perturbation_array(const model::LevelMatrix& matrix) {
  Doubles out({matrix.gene_count(), matrix.sample_count()});
  std::copy(matrix.values.begin(), matrix.values.end(), out.mutable_data());
  return out;
}

// Time courses as the package gives them: (name, sample indices, times).
std::vector<model::TimeSeries> series_of(const std::vector<py::tuple>& series, std::size_t sample_count) {
  std::vector<model::TimeSeries> courses;
  for (const py::tuple& entry : series) {
    model::TimeSeries& course = courses.emplace_back();
    course.name = entry[0].cast<std::string>();
    course.samples = indices_of(entry[1].cast<Indices>(), sample_count, "sample");
    course.times = doubles_of(entry[2].cast<Doubles>());
  }
  return courses;
}

// model::phase_covariates of the time courses, course c's indicator 1
// before until[c]: the names and the values, covariate-major.
py::tuple phase_covariates(std::size_t sample_count, const std::vector<py::tuple>& series,
                           const std::vector<double>& until) {
  const model::Covariates covariates = model::phase_covariates(sample_count, series_of(series, sample_count), until);
  return py::make_tuple(covariates.names, array_of(covariates.values));
}

// The named arrays of a study as the package gives them (and a pickled study
// holds them): levels (genes x samples), genes, samples, series (as
// series_of takes them), regulators and targets (gene indices),
// covariate_names and covariates (covariate-major), factor_regulators,
// factor_targets and factors (the penalty factors' pairs), knockouts,
// knockdowns and wildtype (perturbation_of; empty when not given).
constexpr const char* kStudyFields[] = {
    "levels",          "genes",      "samples",           "series",         "regulators", "targets",
    "covariate_names", "covariates", "factor_regulators", "factor_targets", "factors",    "knockouts",
    "knockdowns",      "wildtype"};

template <typename T>
T field(const py::dict& arrays, const char* name) {
  if (!arrays.contains(name)) throw py::value_error(std::string("the study arrays lack '") + name + "'");
  return arrays[name].cast<T>();
}

class Study {
 public:
  explicit Study(const py::dict& arrays) {
    for (const auto& [key, value] : arrays) {
      const std::string name = py::str(key);
      if (std::find(std::begin(kStudyFields), std::end(kStudyFields), name) == std::end(kStudyFields))
        throw py::value_error("'" + name + "' is not a study array");
    }
    model::StudyData& s = data_;
    const auto levels = field<Doubles>(arrays, "levels");
    auto genes = field<std::vector<std::string>>(arrays, "genes");
    auto samples = field<std::vector<std::string>>(arrays, "samples");
    if (levels.ndim() != 2 || static_cast<std::size_t>(levels.shape(0)) != genes.size() ||
        static_cast<std::size_t>(levels.shape(1)) != samples.size())
      throw py::value_error("the level array is not genes x samples");
    s.levels.genes = std::move(genes);
    s.levels.samples = std::move(samples);
    s.levels.values = doubles_of(levels);
    const std::size_t gene_count = s.levels.gene_count();
    const std::size_t sample_count = s.levels.sample_count();
    s.series = series_of(field<std::vector<py::tuple>>(arrays, "series"), sample_count);
    s.regulators = indices_of(field<Indices>(arrays, "regulators"), gene_count, "regulator");
    s.targets = indices_of(field<Indices>(arrays, "targets"), gene_count, "target");
    s.covariates.names = field<std::vector<std::string>>(arrays, "covariate_names");
    s.covariates.values = doubles_of(field<Doubles>(arrays, "covariates"));
    const auto from = indices_of(field<Indices>(arrays, "factor_regulators"), gene_count, "regulator");
    const auto to = indices_of(field<Indices>(arrays, "factor_targets"), gene_count, "target");
    const auto factors = field<Doubles>(arrays, "factors");
    if (from.size() != to.size() || static_cast<std::size_t>(factors.size()) != from.size())
      throw py::value_error("the penalty factor arrays differ in length");
    for (std::size_t k = 0; k < from.size(); ++k) s.penalty_factors.push_back({from[k], to[k], factors.data()[k]});
    // As the tables read them: knockout k and knockdown k perturb gene k and
    // are named after it; the wildtype is one sample.
    const std::vector<std::string>& names = s.levels.genes;
    s.perturbations.knockouts = perturbation_of(field<Doubles>(arrays, "knockouts"), names, names, "knockout");
    s.perturbations.knockdowns = perturbation_of(field<Doubles>(arrays, "knockdowns"), names, names, "knockdown");
    s.perturbations.wildtype = perturbation_of(field<Doubles>(arrays, "wildtype"), names, {"wildtype"}, "wildtype");
  }

  const model::StudyData& data() const { return data_; }

  // knockout_factors: the perturbation evidence's penalty factors join the
  // study's, as the table path's --knockout-factors does.
  void guide_by_perturbations() { inference::guide_by_perturbations(data_); }

  // The study's arrays, as the constructor takes them: for pickling (Dask
  // sends a study to its workers this way).
  py::dict arrays() const {
    const model::StudyData& s = data_;
    Doubles levels({s.levels.gene_count(), s.levels.sample_count()});
    std::copy(s.levels.values.begin(), s.levels.values.end(), levels.mutable_data());
    std::vector<py::tuple> series;
    for (const model::TimeSeries& course : s.series) {
      series.push_back(py::make_tuple(course.name, to_indices(course.samples), array_of(course.times)));
    }
    std::vector<std::size_t> from, to;
    std::vector<double> factors;
    for (const model::PenaltyFactor& f : s.penalty_factors) {
      from.push_back(f.regulator);
      to.push_back(f.target);
      factors.push_back(f.factor);
    }
    const model::Perturbations& p = s.perturbations;
    py::dict out;
    out["levels"] = levels;
    out["genes"] = s.levels.genes;
    out["samples"] = s.levels.samples;
    out["series"] = series;
    out["regulators"] = to_indices(s.regulators);
    out["targets"] = to_indices(s.targets);
    out["covariate_names"] = s.covariates.names;
    out["covariates"] = array_of(s.covariates.values);
    out["factor_regulators"] = to_indices(from);
    out["factor_targets"] = to_indices(to);
    out["factors"] = array_of(factors);
    out["knockouts"] = perturbation_array(p.knockouts);
    out["knockdowns"] = perturbation_array(p.knockdowns);
    out["wildtype"] = perturbation_array(p.wildtype);
    return out;
  }

 private:
  model::StudyData data_;
};

// Thrown from a worker thread when the progress callback raised (an
// interrupt): parallel_workers stops handing out genes and rethrows it on
// the calling thread, which then raises the Python error kept here.
struct ProgressStopped {};

// Calls the Python progress callback at most every tenth of a second (and
// for the last gene), from whichever fit thread gets there, holding the GIL
// only for the call. Signals are checked there too, so Ctrl-C stops a fit.
class ProgressRelay {
 public:
  ProgressRelay(py::object callback, std::size_t total) : callback_(std::move(callback)), total_(total) {}

  void gene_done(std::size_t done) {
    const auto now = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() && done != total_) return;
    if (!lock.owns_lock()) lock.lock();
    if (done <= shown_ || (done != total_ && now - last_ < std::chrono::milliseconds(100))) return;
    shown_ = done;
    last_ = now;
    py::gil_scoped_acquire gil;
    try {
      if (PyErr_CheckSignals() != 0) throw py::error_already_set();
      if (!callback_.is_none()) callback_(done);
    } catch (py::error_already_set& error) {
      if (!error_) error_.emplace(std::move(error));
      throw ProgressStopped{};
    }
  }

  // With the GIL held: raises the callback's error, if any.
  void raise_if_stopped() {
    if (error_) {
      py::error_already_set error = std::move(*error_);
      error_.reset();
      throw error;
    }
  }

 private:
  py::object callback_;
  std::size_t total_;
  std::mutex mutex_;
  std::size_t shown_ = 0;
  std::chrono::steady_clock::time_point last_{};
  std::optional<py::error_already_set> error_;
};

// The study whose targets are those at `positions` of the whole study's (a
// Dask chunk), or none for all of them. Each gene's fit depends on its own
// data only, and every random draw of a gene on its gene index (not its
// place among the targets), so a gene fitted in a chunk is fitted as in the
// whole study.
std::optional<model::StudyData> part_of(const Study& study, const std::optional<Indices>& positions) {
  if (!positions) return std::nullopt;
  const model::StudyData& whole = study.data();
  std::optional<model::StudyData> part(whole);
  part->targets.clear();
  for (const std::size_t p : indices_of(*positions, whole.targets.size(), "target position"))
    part->targets.push_back(whole.targets[p]);
  return part;
}

// Runs `solve` (a fit of `data` under `options`) with the GIL released and
// the progress relayed; the model's faults become ValueError.
template <typename Solve>
auto solved(const model::StudyData& data, model::FitOptions& options, py::object progress, Solve solve) {
  // As the programs do under an address-space limit: the fit's threads share one heap rather than each
  // reserving one of its own.
  common::share_one_heap_under_an_address_limit();
  ProgressRelay relay(std::move(progress), data.targets.size());
  options.on_gene_done = [&relay](std::size_t done) { relay.gene_done(done); };
  try {
    py::gil_scoped_release release;
    return solve(data, options);
  } catch (const ProgressStopped&) {
    relay.raise_if_stopped();
    throw;
  } catch (const std::invalid_argument& error) {
    throw py::value_error(error.what());
  }
}

// The fit of the targets (all, or those at `positions`) under `settings`:
// the plain fit (model::fit_study, fit_dict), the fit of the perturbations'
// departures (inference::fit_departures, fit_dict) or along the weight path
// (fit_path, select_by_cv or stability_ranking; path_dict).
py::dict fit(const Study& study, std::optional<Indices> positions, const grnlp::FitSettings& settings,
             py::object progress) {
  const inference::TableRequest& request = settings.request();
  model::FitOptions options = request.fit;
  const std::optional<model::StudyData> part = part_of(study, positions);
  const model::StudyData& data = part ? *part : study.data();
  if (request.perturbation_fit) {
    const auto solve = [](const model::StudyData& d, const model::FitOptions& o) {
      return inference::fit_departures(inference::departure_study(d), o);
    };
    return grnlp::fit_dict(solved(data, options, std::move(progress), solve));
  }
  const inference::PathRequest& path = request.path;
  if (path.mode == inference::PathMode::none) {
    const auto solve = [](const model::StudyData& d, const model::FitOptions& o) { return model::fit_study(d, o); };
    return grnlp::fit_dict(solved(data, options, std::move(progress), solve));
  }
  const auto solve = [&path](const model::StudyData& d, const model::FitOptions& o) {
    if (path.mode == inference::PathMode::cross_validation) return model::select_by_cv(d, o, path.path, path.selection);
    if (path.mode == inference::PathMode::stability) return model::stability_ranking(d, o, path.path, path.stability);
    return model::fit_path(d, o, path.path);
  };
  return grnlp::path_dict(solved(data, options, std::move(progress), solve));
}

// The scores of an ensemble of fits of a study, for network to rank by: the
// course ensemble's (evidence::course_ensemble) or the departures'
// (inference::departure_ensemble); pickled as their arrays, for a Dask
// worker to send them back.
struct EnsembleScores {
  evidence::PairScores scores;
};

py::tuple ensemble_state(const EnsembleScores& ensemble) {
  const evidence::PairScores& s = ensemble.scores;
  return py::make_tuple(to_indices(s.regulators), to_indices(s.targets), array_of(s.values));
}

EnsembleScores ensemble_of_state(const py::tuple& state) {
  if (state.size() != 3) throw std::runtime_error("not course ensemble scores");
  constexpr std::size_t kAnyGene = std::numeric_limits<std::int64_t>::max();
  EnsembleScores out;
  evidence::PairScores& s = out.scores;
  s.regulators = indices_of(state[0].cast<Indices>(), kAnyGene, "regulator");
  s.targets = indices_of(state[1].cast<Indices>(), kAnyGene, "target");
  s.values = doubles_of(state[2].cast<Doubles>());
  if (s.values.size() != s.regulators.size() * s.targets.size())
    throw py::value_error("the course ensemble's scores are not regulators x targets");
  return out;
}

EnsembleScores course_ensemble(const Study& base, const grnlp::FitSettings& settings) {
  const inference::TableRequest& request = settings.request();
  if (!request.course_ensemble || !request.perturbed_until)
    throw py::value_error("the settings do not ask for the course ensemble");
  evidence::CourseEnsembleOptions options;
  options.lambda_ratio = request.fit.lambda_ratio.value_or(inference::kDefaultLambdaRatio);
  options.perturbed_until = *request.perturbed_until;
  options.threads = request.fit.threads;
  EnsembleScores out;
  common::share_one_heap_under_an_address_limit();
  try {
    py::gil_scoped_release release;
    out.scores = evidence::course_ensemble(base.data(), options);
  } catch (const std::invalid_argument& error) {
    throw py::value_error(error.what());
  }
  return out;
}

// --perturbation-fit: the ensemble of the departures' fits along the weight.
EnsembleScores departure_ensemble(const Study& study, const grnlp::FitSettings& settings) {
  const inference::TableRequest& request = settings.request();
  if (!request.perturbation_fit) throw py::value_error("the settings do not ask for the perturbation fit");
  EnsembleScores out;
  common::share_one_heap_under_an_address_limit();
  try {
    py::gil_scoped_release release;
    out.scores = inference::departure_ensemble(inference::departure_study(study.data()), request.fit);
  } catch (const std::invalid_argument& error) {
    throw py::value_error(error.what());
  }
  return out;
}

// The network the command line writes from a fit of the whole study under
// `settings` (the dict of fit, or the chunks' dicts put together in target
// order), ranked as its edge list (settings.ranking) above the settings'
// threshold: ranked_columns' dict; with `ensemble` ranked by an ensemble's
// scores (those of course_ensemble, or with the perturbation fit those of
// departure_ensemble, ranked beside the evidence as the command line ranks them).
py::dict network(const Study& study, const py::dict& result, const grnlp::FitSettings& settings,
                 const EnsembleScores* ensemble) {
  const model::StudyData& data = study.data();
  const inference::PathMode mode = settings.request().path.mode;
  netexport::NamedNetwork named;
  if (mode == inference::PathMode::none) {
    const model::FitResult fit = grnlp::fit_of(result);
    if (fit.genes.size() != data.targets.size()) throw py::value_error("the result is not a fit of every target");
    py::gil_scoped_release release;
    if (ensemble && settings.request().perturbation_fit) {
      named = inference::departure_ensemble_network(data, fit, ensemble->scores);
    } else if (ensemble) {
      named = inference::course_ensemble_network(data, fit, ensemble->scores);
    } else {
      named = inference::fit_network(data, fit);
      inference::add_perturbation_evidence(data, fit, named);
    }
  } else {
    const std::vector<model::GenePath> genes = grnlp::paths_of(result);
    if (genes.size() != data.targets.size()) throw py::value_error("the result is not a fit of every target");
    py::gil_scoped_release release;
    named = inference::path_network(data, genes,
                                    mode == inference::PathMode::stability ? inference::PathRanking::stability
                                                                           : inference::PathRanking::entry);
  }
  return grnlp::ranked_columns(named, settings.threshold());
}

// The warnings the command line shows for a fit of the whole study (as
// network reads it): the model's first inference::kWarningsShown, a count of
// the rest, and the genes whose program is not optimal.
std::vector<std::string> warning_lines(const Study& study, const py::dict& result, const grnlp::FitSettings& settings) {
  std::vector<std::string> lines =
      inference::shown_warnings(result["warnings"].cast<std::vector<std::string>>(), inference::kWarningsShown);
  const std::string not_optimal = settings.request().path.mode == inference::PathMode::none
                                      ? inference::not_optimal_genes(study.data(), grnlp::fit_of(result))
                                      : inference::not_optimal_genes(study.data(), grnlp::paths_of(result));
  if (!not_optimal.empty())
    lines.push_back(not_optimal + ": the program is not optimal; the network is not an optimal solution");
  return lines;
}

// 2^v for every level v of log2 levels, by the tables' own rule (std::exp2).
Doubles exp2_levels(const Doubles& levels) {
  Doubles out(std::vector<py::ssize_t>(levels.shape(), levels.shape() + levels.ndim()));
  for (py::ssize_t k = 0; k < levels.size(); ++k) out.mutable_data()[k] = std::exp2(levels.data()[k]);
  return out;
}

std::string strength_text(double value) {
  return netexport::strength_text(value, netexport::Precision::double_precision);
}

py::dict score(std::vector<std::string> regulators, std::vector<std::string> targets, const Doubles& confidence,
               std::vector<std::string> gold_regulators, std::vector<std::string> gold_targets,
               std::vector<bool> gold_edges, const std::vector<std::size_t>& depths) {
  if (regulators.size() != targets.size() || static_cast<std::size_t>(confidence.size()) != targets.size() ||
      gold_regulators.size() != gold_targets.size() || gold_edges.size() != gold_targets.size())
    throw py::value_error("the pair arrays differ in length");
  std::vector<netscore::ScoredPair> prediction;
  for (std::size_t k = 0; k < regulators.size(); ++k)
    prediction.push_back({std::move(regulators[k]), std::move(targets[k]), confidence.data()[k]});
  std::vector<netscore::GoldPair> gold;
  for (std::size_t k = 0; k < gold_regulators.size(); ++k)
    gold.push_back({std::move(gold_regulators[k]), std::move(gold_targets[k]), gold_edges[k]});

  py::gil_scoped_release release;
  const netscore::LabelledRanking ranking = netscore::label_ranking(prediction, gold);
  const netscore::Scores scores = netscore::score(ranking.labels);
  std::vector<std::pair<std::size_t, double>> precision;
  for (const std::size_t depth : depths) {
    if (depth >= 1 && depth <= ranking.labels.pair_count())
      precision.emplace_back(depth, netscore::precision_at(ranking.labels, depth));
  }
  py::gil_scoped_acquire gil;
  py::dict out;
  out["aupr"] = scores.aupr;
  out["auroc"] = scores.auroc;
  out["pairs"] = ranking.labels.pair_count();
  out["edges"] = scores.positives;
  out["ranked"] = ranking.ranked;
  out["left_out"] = ranking.left_out;
  out["outside"] = ranking.outside;
  py::dict at;
  for (const auto& [depth, value] : precision) at[py::int_(depth)] = value;
  out["precision_at"] = at;
  return out;
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The C++ core of grnlp: the per-gene L1 model, the command line's ranking and the network scorer.";
  m.attr("__version__") = GRN_VERSION;
  grnlp::bind_settings(m);
  py::class_<Study>(m, "Study")
      .def(py::init<const py::dict&>(), py::arg("arrays"))
      .def("guide_by_perturbations", &Study::guide_by_perturbations)
      .def_property_readonly("target_count", [](const Study& s) { return s.data().targets.size(); })
      .def_property_readonly("gene_count", [](const Study& s) { return s.data().levels.gene_count(); })
      .def(py::pickle([](const Study& s) { return s.arrays(); }, [](const py::dict& arrays) { return Study(arrays); }));
  m.def("phase_covariates", &phase_covariates, py::arg("sample_count"), py::arg("series"), py::arg("until"));
  m.def(
      "switch_times", [](const Study& study) { return model::switch_times(study.data(), model::PhaseSwitch{}); },
      py::arg("study"),
      "Each course's switch time estimated from the study's levels, as --perturbed-until auto: inf where "
      "no switch stands out (the course takes an offset).");
  m.def("fit", &fit, py::arg("study"), py::arg("positions"), py::arg("settings"), py::arg("progress"));
  py::class_<EnsembleScores>(m, "EnsembleScores").def(py::pickle(&ensemble_state, &ensemble_of_state));
  m.def("course_ensemble", &course_ensemble, py::arg("base"), py::arg("settings"));
  m.def("departure_ensemble", &departure_ensemble, py::arg("study"), py::arg("settings"));
  m.def("network", &network, py::arg("study"), py::arg("result"), py::arg("settings"), py::arg("ensemble") = nullptr);
  m.def("warning_lines", &warning_lines, py::arg("study"), py::arg("result"), py::arg("settings"));
  m.def("exp2", &exp2_levels, py::arg("levels"));
  m.def("usable_memory", &common::usable_memory_bytes, "Bytes the process can still have; 0 when unknown.");
  m.def(
      "program_footprint",
      [](std::size_t rows, std::size_t columns) {
        const model::ProgramFootprint footprint = model::program_footprint(rows, columns);
        return py::make_tuple(footprint.rows, footprint.columns, footprint.bytes);
      },
      py::arg("rows"), py::arg("columns"),
      "One gene's program of `rows` rows and `columns` design columns as its method solves it: (rows, columns "
      "as solved, bytes of its workspace).");
  m.def("thread_budget", &common::thread_budget, "The threads a fit takes when threads= is not given.");
  m.def("strength_text", &strength_text, py::arg("value"));
  py::list default_depths;
  for (const std::size_t depth : netscore::kDefaultDepths) default_depths.append(depth);
  m.attr("default_depths") = py::tuple(default_depths);
  m.def("score", &score, py::arg("regulators"), py::arg("targets"), py::arg("confidence"), py::arg("gold_regulators"),
        py::arg("gold_targets"), py::arg("gold_edges"), py::arg("depths"));
}
