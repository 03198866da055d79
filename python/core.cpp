// grnlp._core: the C++ core as the Python package sees it. A Study holds a
// model::StudyData built from arrays (the package has checked the frames
// they came from); fit solves some or all of its targets with the GIL
// released; rank orders edges by model::ranked_edges, the ranking every
// front end writes; strength_text is the edge list's number text; score is
// netscore's. Faults of the model come out as ValueError with its message.
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/fit.hpp"
#include "model/ranked_edges.hpp"
#include "netexport/named_network.hpp"
#include "netscore/labelled_ranking.hpp"
#include "netscore/ranking_score.hpp"

namespace py = pybind11;

namespace {

using Doubles = py::array_t<double, py::array::c_style>;
using Indices = py::array_t<std::int64_t, py::array::c_style>;

std::vector<double> doubles_of(const Doubles& array) {
  return std::vector<double>(array.data(), array.data() + array.size());
}

std::vector<std::size_t> indices_of(const Indices& array, std::size_t limit, const char* what) {
  std::vector<std::size_t> out;
  out.reserve(static_cast<std::size_t>(array.size()));
  for (py::ssize_t k = 0; k < array.size(); ++k) {
    const std::int64_t value = array.data()[k];
    if (value < 0 || static_cast<std::size_t>(value) >= limit)
      throw py::value_error(std::string(what) + " index " + std::to_string(value) + " is out of range");
    out.push_back(static_cast<std::size_t>(value));
  }
  return out;
}

template <typename T>
py::array_t<T> array_of(const std::vector<T>& values) {
  py::array_t<T> out(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), out.mutable_data());
  return out;
}

struct SeriesArgs {
  std::string name;
  Indices samples;
  Doubles times;
};

class Study {
 public:
  Study(const Doubles& levels, std::vector<std::string> genes, std::vector<std::string> samples,
        const std::vector<py::tuple>& series, const Indices& regulators, const Indices& targets,
        std::vector<std::string> covariate_names, const Doubles& covariates, const Indices& factor_regulators,
        const Indices& factor_targets, const Doubles& factors) {
    model::StudyData& s = data_;
    if (levels.ndim() != 2 || static_cast<std::size_t>(levels.shape(0)) != genes.size() ||
        static_cast<std::size_t>(levels.shape(1)) != samples.size())
      throw py::value_error("the level array is not genes x samples");
    s.levels.genes = std::move(genes);
    s.levels.samples = std::move(samples);
    s.levels.values = doubles_of(levels);
    const std::size_t gene_count = s.levels.gene_count();
    const std::size_t sample_count = s.levels.sample_count();
    for (const py::tuple& entry : series) {
      model::TimeSeries& course = s.series.emplace_back();
      course.name = entry[0].cast<std::string>();
      course.samples = indices_of(entry[1].cast<Indices>(), sample_count, "sample");
      course.times = doubles_of(entry[2].cast<Doubles>());
    }
    s.regulators = indices_of(regulators, gene_count, "regulator");
    s.targets = indices_of(targets, gene_count, "target");
    s.covariates.names = std::move(covariate_names);
    s.covariates.values = doubles_of(covariates);
    const std::vector<std::size_t> from = indices_of(factor_regulators, gene_count, "regulator");
    const std::vector<std::size_t> to = indices_of(factor_targets, gene_count, "target");
    if (from.size() != to.size() || static_cast<std::size_t>(factors.size()) != from.size())
      throw py::value_error("the penalty factor arrays differ in length");
    for (std::size_t k = 0; k < from.size(); ++k) s.penalty_factors.push_back({from[k], to[k], factors.data()[k]});
  }

  const model::StudyData& data() const { return data_; }

  // Everything the constructor takes, for pickling (Dask sends a study to
  // its workers this way).
  py::tuple state() const {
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
    return py::make_tuple(levels, s.levels.genes, s.levels.samples, series, to_indices(s.regulators),
                          to_indices(s.targets), s.covariates.names, array_of(s.covariates.values), to_indices(from),
                          to_indices(to), array_of(factors));
  }

  static Study from_state(const py::tuple& t) {
    if (t.size() != 11) throw std::runtime_error("not a grnlp study state");
    return Study(t[0].cast<Doubles>(), t[1].cast<std::vector<std::string>>(), t[2].cast<std::vector<std::string>>(),
                 t[3].cast<std::vector<py::tuple>>(), t[4].cast<Indices>(), t[5].cast<Indices>(),
                 t[6].cast<std::vector<std::string>>(), t[7].cast<Doubles>(), t[8].cast<Indices>(),
                 t[9].cast<Indices>(), t[10].cast<Doubles>());
  }

  static Indices to_indices(const std::vector<std::size_t>& values) {
    Indices out(static_cast<py::ssize_t>(values.size()));
    for (std::size_t k = 0; k < values.size(); ++k) out.mutable_data()[k] = static_cast<std::int64_t>(values[k]);
    return out;
  }

 private:
  model::StudyData data_;
};

std::optional<model::SelfTerm> self_term_of(const std::string& text) {
  if (text == "penalised") return model::SelfTerm::penalised;
  if (text == "free") return model::SelfTerm::free;
  if (text == "excluded") return model::SelfTerm::excluded;
  return std::nullopt;
}

const char* outcome_name(model::SolveOutcome outcome) {
  switch (outcome) {
    case model::SolveOutcome::optimal: return "optimal";
    case model::SolveOutcome::unbounded: return "unbounded";
    case model::SolveOutcome::infeasible: return "infeasible";
    case model::SolveOutcome::stalled: return "stalled";
    case model::SolveOutcome::inexact: return "inexact";
  }
  return "not optimal";
}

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

py::dict fit(const Study& study, std::optional<Indices> positions, std::optional<double> lambda,
             std::optional<double> lambda_ratio, bool intercept, bool scale, const std::string& self_term,
             bool self_edges, unsigned threads, py::object progress) {
  model::FitOptions options;
  if (lambda) options.lambda = *lambda;
  options.lambda_ratio = lambda_ratio;
  options.intercept = intercept;
  options.scale = scale;
  const std::optional<model::SelfTerm> kind = self_term_of(self_term);
  if (!kind) throw py::value_error("self_term '" + self_term + "' is not penalised, free or excluded");
  options.self_term = *kind;
  options.self_edges = self_edges;
  options.threads = threads;

  // A part of the targets (a Dask chunk) is fitted as a study of those
  // targets alone: each gene's fit depends on its own data only.
  std::optional<model::StudyData> part;
  if (positions) {
    const model::StudyData& whole = study.data();
    part.emplace(whole);
    part->targets.clear();
    for (const std::size_t p : indices_of(*positions, whole.targets.size(), "target position"))
      part->targets.push_back(whole.targets[p]);
  }
  const model::StudyData& data = part ? *part : study.data();

  ProgressRelay relay(progress, data.targets.size());
  options.on_gene_done = [&relay](std::size_t done) { relay.gene_done(done); };
  model::FitResult result;
  try {
    py::gil_scoped_release release;
    result = model::fit_study(data, options);
  } catch (const ProgressStopped&) {
    relay.raise_if_stopped();
    throw;
  } catch (const std::invalid_argument& error) {
    throw py::value_error(error.what());
  }

  std::vector<std::int64_t> edge_target, edge_regulator, target;
  std::vector<double> strength, scaled_size, gene_lambda, lambda_max, objective, gene_intercept, self_strength;
  std::vector<std::string> outcome;
  for (const model::GeneFit& gene : result.genes) {
    for (const model::Strength& s : gene.strengths) {
      edge_target.push_back(static_cast<std::int64_t>(gene.target));
      edge_regulator.push_back(static_cast<std::int64_t>(s.regulator));
      strength.push_back(s.strength);
      scaled_size.push_back(s.scaled_size);
    }
    target.push_back(static_cast<std::int64_t>(gene.target));
    gene_lambda.push_back(gene.lambda);
    lambda_max.push_back(gene.lambda_max);
    objective.push_back(gene.objective);
    gene_intercept.push_back(gene.intercept);
    self_strength.push_back(gene.self_strength);
    outcome.push_back(outcome_name(gene.lambda_max_outcome != model::SolveOutcome::optimal ? gene.lambda_max_outcome
                                                                                           : gene.outcome));
  }
  py::dict out;
  out["edge_target"] = array_of(edge_target);
  out["edge_regulator"] = array_of(edge_regulator);
  out["strength"] = array_of(strength);
  out["scaled_size"] = array_of(scaled_size);
  out["target"] = array_of(target);
  out["lambda"] = array_of(gene_lambda);
  out["lambda_max"] = array_of(lambda_max);
  out["objective"] = array_of(objective);
  out["intercept"] = array_of(gene_intercept);
  out["self_strength"] = array_of(self_strength);
  out["outcome"] = outcome;
  out["warnings"] = result.warnings;
  return out;
}

// The edges of a fit, given gene by gene in target order (as fit returns
// them, or chunks of it put together in order), in model::ranked_edges'
// order: the positions of the edges in ranked order.
Indices rank(const Indices& edge_target, const Doubles& scaled_size) {
  if (edge_target.size() != scaled_size.size()) throw py::value_error("the edge arrays differ in length");
  model::FitResult result;
  const std::int64_t* targets = edge_target.data();
  for (py::ssize_t k = 0; k < edge_target.size(); ++k) {
    const auto gene = static_cast<std::size_t>(targets[k]);
    if (result.genes.empty() || result.genes.back().target != gene) {
      result.genes.emplace_back();
      result.genes.back().target = gene;
    }
    // The regulator field carries the edge's position, to read the order back.
    result.genes.back().strengths.push_back({static_cast<std::size_t>(k), 0.0, scaled_size.data()[k]});
  }
  result.counts.edges = static_cast<std::size_t>(edge_target.size());
  std::vector<std::size_t> order;
  for (const model::RankedEdge& edge : model::ranked_edges(result)) order.push_back(edge.regulator);
  return Study::to_indices(order);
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
  m.doc() = "The C++ core of grnlp: the per-gene L1 model, its ranking and the network scorer.";
  py::class_<Study>(m, "Study")
      .def(py::init<const Doubles&, std::vector<std::string>, std::vector<std::string>, const std::vector<py::tuple>&,
                    const Indices&, const Indices&, std::vector<std::string>, const Doubles&, const Indices&,
                    const Indices&, const Doubles&>())
      .def_property_readonly("target_count", [](const Study& s) { return s.data().targets.size(); })
      .def_property_readonly("gene_count", [](const Study& s) { return s.data().levels.gene_count(); })
      .def(py::pickle([](const Study& s) { return s.state(); }, [](const py::tuple& t) { return Study::from_state(t); }));
  m.def("fit", &fit, py::arg("study"), py::arg("positions"), py::arg("lambda_"), py::arg("lambda_ratio"),
        py::arg("intercept"), py::arg("scale"), py::arg("self_term"), py::arg("self_edges"), py::arg("threads"),
        py::arg("progress"));
  m.def("rank", &rank, py::arg("edge_target"), py::arg("scaled_size"));
  m.def("exp2", &exp2_levels, py::arg("levels"));
  m.def("strength_text", &strength_text, py::arg("value"));
  m.def("score", &score, py::arg("regulators"), py::arg("targets"), py::arg("confidence"),
        py::arg("gold_regulators"), py::arg("gold_targets"), py::arg("gold_edges"), py::arg("depths"));
}
