#include "inference/table_options.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "common/count.hpp"
#include "common/shown_text.hpp"
#include "netexport/named_network.hpp"

namespace inference {

namespace {

constexpr const char* kGroup = "Table path (researchers' tables in; see README)";

// A complete, finite decimal number (a leading plus allowed).
std::optional<double> parse_decimal(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  double value = 0;
  const auto result = std::from_chars(begin, end, value, std::chars_format::fixed | std::chars_format::scientific);
  if (begin == end || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
  return value + 0.0;  // a negative zero is zero
}

// cv, cv:K, cv:1se or cv:K:1se (K a count of at least 2).
std::optional<model::SelectionOptions> parse_selection(const std::string& text) {
  std::vector<std::string> parts;
  for (std::size_t begin = 0;;) {
    const std::size_t colon = text.find(':', begin);
    parts.push_back(text.substr(begin, colon - begin));
    if (colon == std::string::npos) break;
    begin = colon + 1;
  }
  model::SelectionOptions selection;
  if (parts.front() != "cv" || parts.size() > 3) return std::nullopt;
  std::size_t next = 1;
  if (next < parts.size() && parts[next] != "1se") {
    const auto folds = common::parse_count(parts[next]);
    if (!folds || *folds < 2) return std::nullopt;
    selection.folds = *folds;
    ++next;
  }
  if (next < parts.size() && parts[next] == "1se") {
    selection.one_se = true;
    ++next;
  }
  if (next != parts.size()) return std::nullopt;
  return selection;
}

std::optional<model::SelfTerm> parse_self_term(const std::string& text) {
  if (text == "penalised") return model::SelfTerm::penalised;
  if (text == "free") return model::SelfTerm::free;
  if (text == "excluded") return model::SelfTerm::excluded;
  return std::nullopt;
}

}  // namespace

TableOptions::TableOptions(CLI::App& app, Program program) : program_(program) {
  const bool time_course = program == Program::time_course;
  auto file = [&](const char* name, std::string& value, const char* what) {
    CLI::Option* option = app.add_option(name, value, what)->type_name("FILE")->group(kGroup);
    declared_.push_back(option);
    return option;
  };
  auto flag = [&](const char* name, bool& value, const char* what) {
    declared_.push_back(app.add_flag(name, value, what)->group(kGroup));
    return declared_.back();
  };
  expression_option_ = file("--expression", expression_,
                            time_course ? "Expression matrix (genes in rows, samples in columns); needs --samples"
                                        : "Expression matrix (genes in rows, samples in columns): the table path");
  samples_in_rows_option_ = flag("--samples-in-rows", samples_in_rows_, "The expression matrix has one sample per row");
  if (time_course) {
    samples_option_ = file("--samples", samples_,
                           "Sample sheet of the matrix (columns sample, series, time) or a pseudotime table");
    time_series_option_ = file("--time-series", time_series_,
                               "Time courses: a row per time point (time, then one level per gene), an empty line "
                               "between courses (DREAM4's layout); no --expression");
  }
  tfs_option_ = file("--tfs", tfs_, "Candidate regulators, one gene name per line (default: every gene)");
  targets_option_ = file("--targets", targets_, "Genes to explain, one gene name per line (default: every gene)");
  flag("--log2", log2_, "The levels are log2: every level v is taken as 2^v");
  penalty_factors_option_ =
      file("--penalty-factors", penalty_factors_, "Pairs regulator, target, factor: the pair's penalty multiplier");
  covariates_option_ =
      file("--covariates", covariates_, "Sample-level regressors (a row per sample), free of penalty, never edges");
  knockouts_option_ = file("--knockouts", knockouts_,
                           "Levels after each gene's knockout (a header of gene names, row i: gene i knocked out): "
                           "per-pair evidence that ranks the edges with the fit");
  knockdowns_option_ =
      file("--knockdowns", knockdowns_, "Levels after each gene's knockdown, as --knockouts (used without knockouts)");
  wildtype_option_ = file("--wildtype", wildtype_, "The unperturbed levels (a header of gene names, one row)");
  knockout_factors_option_ =
      flag("--knockout-factors", knockout_factors_,
           "The perturbation evidence also guides the fit: a pair's penalty divided by how far its evidence stands "
           "above the bulk (with --knockouts or --knockdowns)");
  lambda_option_ = app.add_option("--lambda", lambda_, "The penalty weight, X >= 0 (not with --lambda-ratio)")
                       ->type_name("X")
                       ->group(kGroup);
  declared_.push_back(lambda_option_);
  lambda_ratio_option_ =
      app.add_option("--lambda-ratio", lambda_ratio_,
                     "Each gene's weight as R x its lambda_max, 0 < R <= 1 (default when no --lambda: " +
                         netexport::strength_text(kDefaultLambdaRatio, netexport::Precision::double_precision) + ")")
          ->type_name("R")
          ->group(kGroup);
  declared_.push_back(lambda_ratio_option_);
  auto value = [&](const char* name, std::string& text, const char* type, const std::string& what) {
    CLI::Option* option = app.add_option(name, text, what)->type_name(type)->group(kGroup);
    declared_.push_back(option);
    return option;
  };
  lambda_path_option_ = value("--lambda-path", lambda_path_, "K",
                              "Fit every gene along K weights (K >= 2) from its lambda_max down; edges ranked by "
                              "the weight ratio at which they enter, strengths at the smallest weight");
  lambda_min_ratio_option_ = value("--lambda-min-ratio", lambda_min_ratio_, "R",
                                   "The path's smallest weight as R x lambda_max, 0 < R < 1 (default 0.01)");
  select_option_ = value("--select", select_, "cv[:K][:1se]",
                         "Each gene's weight by K-fold cross-validation along the path (K >= 2, default 10); "
                         "1se: the largest weight within one standard error of the best");
  stability_option_ = value("--stability", stability_, "B",
                            "Rank the pairs by their stability over B random subsamples (B >= 1) along a path of "
                            "10 weights down to 0.2 x lambda_max (or --lambda-path, --lambda-min-ratio)");
  subsample_option_ = value("--subsample", subsample_, "F",
                            time_course ? "The share of the time courses in each subsample, 0 < F <= 1 (default 0.5)"
                                        : "The share of the samples in each subsample, 0 < F <= 1 (default 0.5)");
  randomize_option_ = value("--randomize", randomize_, "A",
                            "In each subsample, each penalty divided by a weight drawn from [A, 1], 0 < A <= 1");
  if (time_course) {
    subsample_intervals_option_ = flag("--subsample-intervals", subsample_intervals_,
                                       "Subsample single intervals instead of whole time courses (recommended: README)");
  }
  seed_option_ = value("--seed", seed_, "N", "The seed of the folds and subsamples, a whole number (default 1)");
  flag("--intercept", intercept_, "A free constant term in every gene's fit (recommended: README)");
  flag("--scale", scale_, "Every regressor and the response divided by its standard deviation before fitting");
  if (time_course) {
    self_term_option_ = app.add_option("--self-term", self_term_,
                                       "How a gene's own level (its decay) enters its fit: penalised (default), free "
                                       "or excluded")
                            ->type_name("KIND")
                            ->group(kGroup);
    declared_.push_back(self_term_option_);
    flag("--self-edges", self_edges_, "List a gene's own-level term among its edges");
    perturbed_until_option_ =
        value("--perturbed-until", perturbed_until_, "T",
              "A free covariate per time course, 1 at its time points before T: a perturbation that acts on "
              "each course's own genes until T (recommended for such courses: README)");
    course_ensemble_option_ =
        flag("--course-ensemble", course_ensemble_,
             "Rank the pairs by the fits with and without the --perturbed-until covariates and the slope "
             "correlations, combined (recommended for time courses alone: README)");
  }
  matrix_option_ = file("--matrix", matrix_,
                        "Write the network as a TSV matrix to FILE: regulators across, targets down");
}

bool TableOptions::table_path() const {
  return expression_option_->count() > 0 || (time_series_option_ && time_series_option_->count() > 0);
}

std::string TableOptions::first_given() const {
  for (const CLI::Option* option : declared_) {
    if (option->count() > 0) return option->get_name();
  }
  return {};
}

std::string TableOptions::take(TableRequest& request, netexport::ExportRequest& exports) const {
  tables::StudyFiles& files = request.files;
  for (const auto& [option, value, target] :
       {std::tuple{expression_option_, &expression_, &files.expression},
        std::tuple{samples_option_, &samples_, &files.samples},
        std::tuple{time_series_option_, &time_series_, &files.time_series}, std::tuple{tfs_option_, &tfs_, &files.tfs},
        std::tuple{targets_option_, &targets_, &files.targets},
        std::tuple{penalty_factors_option_, &penalty_factors_, &files.penalty_factors},
        std::tuple{covariates_option_, &covariates_, &files.covariates},
        std::tuple{knockouts_option_, &knockouts_, &files.knockouts},
        std::tuple{knockdowns_option_, &knockdowns_, &files.knockdowns},
        std::tuple{wildtype_option_, &wildtype_, &files.wildtype}}) {
    if (!option || option->count() == 0) continue;
    if (value->empty()) return option->get_name() + " needs a file name";
    *target = *value;
  }
  if (matrix_option_->count() > 0) {
    if (matrix_.empty()) return "--matrix needs a file name";
    exports.matrix_file = matrix_;
  }
  files.samples_in_rows = samples_in_rows_;
  files.log2 = log2_;
  if (perturbed_until_option_ && perturbed_until_option_->count() > 0) {
    const auto until = parse_decimal(perturbed_until_);
    if (!until) return "--perturbed-until '" + common::shown_text(perturbed_until_) + "' is not a decimal number";
    request.perturbed_until = *until;
  }
  if (knockout_factors_ && !files.knockouts && !files.knockdowns) {
    return "--knockout-factors goes with --knockouts or --knockdowns";
  }
  request.knockout_factors = knockout_factors_;
  if (course_ensemble_) {
    if (!request.perturbed_until) {
      return "--course-ensemble needs --perturbed-until T (the end of each course's perturbation)";
    }
    if (lambda_option_->count() > 0) return "--course-ensemble takes its weight as --lambda-ratio, not --lambda";
    for (const CLI::Option* path : {lambda_path_option_, select_option_, stability_option_}) {
      if (path->count() > 0) return "--course-ensemble ranks by its own readings: not with " + path->get_name();
    }
  }
  request.course_ensemble = course_ensemble_;

  if (program_ == Program::time_course) {
    if (files.time_series && files.expression) {
      return "--time-series holds the levels itself: give it or --expression with --samples, not both";
    }
    if (files.time_series && files.samples) return "--samples goes with --expression; --time-series needs no sheet";
    if (files.time_series && files.samples_in_rows) {
      return "--samples-in-rows goes with --expression; --time-series has a row per time point already";
    }
    if (files.expression && !files.samples) {
      return "--expression needs --samples FILE (the time of every sample) in quarn; for steady states use sorvik";
    }
  }

  if (const std::string fault = take_path(request.path); !fault.empty()) return fault;
  model::FitOptions& fit = request.fit;
  if (lambda_option_->count() > 0 && lambda_ratio_option_->count() > 0) {
    return "--lambda and --lambda-ratio both set the weight: give one of them";
  }
  if (lambda_option_->count() > 0) {
    const auto lambda = parse_decimal(lambda_);
    if (!lambda || *lambda < 0) return "--lambda '" + common::shown_text(lambda_) + "' is not a decimal number >= 0";
    fit.lambda = *lambda;
    fit.lambda_ratio.reset();
  } else {
    double ratio = kDefaultLambdaRatio;
    if (lambda_ratio_option_->count() > 0) {
      const auto given = parse_decimal(lambda_ratio_);
      if (!given || !(*given > 0 && *given <= 1)) {
        return "--lambda-ratio '" + common::shown_text(lambda_ratio_) + "' is not a decimal number in (0, 1]";
      }
      ratio = *given;
    }
    fit.lambda_ratio = ratio;
  }
  fit.intercept = intercept_;
  fit.scale = scale_;
  fit.self_edges = self_edges_;
  if (self_term_option_ && self_term_option_->count() > 0) {
    const auto kind = parse_self_term(self_term_);
    if (!kind) return "--self-term '" + common::shown_text(self_term_) + "' is not penalised, free or excluded";
    fit.self_term = *kind;
  }
  return {};
}

std::string TableOptions::take_path(PathRequest& request) const {
  const auto given = [](const CLI::Option* option) { return option && option->count() > 0; };
  for (const CLI::Option* weight : {lambda_option_, lambda_ratio_option_}) {
    for (const CLI::Option* path : {lambda_path_option_, select_option_, stability_option_}) {
      if (given(weight) && given(path)) {
        return weight->get_name() + " gives one weight and " + path->get_name() +
               " a path of weights: give one of them";
      }
    }
  }
  if (given(select_option_) && given(stability_option_)) {
    return "--select and --stability both choose along the path: give one of them";
  }
  const bool any_path = given(lambda_path_option_) || given(select_option_) || given(stability_option_);
  if (given(lambda_min_ratio_option_) && !any_path) {
    return "--lambda-min-ratio goes with --lambda-path, --select or --stability";
  }
  for (const CLI::Option* option : {subsample_option_, randomize_option_, subsample_intervals_option_}) {
    if (given(option) && !given(stability_option_)) return option->get_name() + " goes with --stability";
  }
  if (given(seed_option_) && !given(select_option_) && !given(stability_option_)) {
    return "--seed goes with --select or --stability";
  }
  if (!any_path) return {};

  request.mode = given(stability_option_) ? PathMode::stability
                 : given(select_option_)  ? PathMode::cross_validation
                                          : PathMode::path;
  request.path = request.mode == PathMode::stability ? model::stability_path() : model::PathOptions{};
  if (given(lambda_path_option_) || given(lambda_min_ratio_option_)) request.path = model::PathOptions{};
  if (given(lambda_path_option_)) {
    const auto weights = common::parse_count(lambda_path_);
    if (!weights || *weights < 2) {
      return "--lambda-path '" + common::shown_text(lambda_path_) + "' is not a whole number >= 2";
    }
    request.path.weights = *weights;
  }
  if (given(lambda_min_ratio_option_)) {
    const auto ratio = parse_decimal(lambda_min_ratio_);
    if (!ratio || !(*ratio > 0 && *ratio < 1)) {
      return "--lambda-min-ratio '" + common::shown_text(lambda_min_ratio_) + "' is not a decimal number in (0, 1)";
    }
    request.path.min_ratio = *ratio;
  }
  std::uint64_t seed = 1;
  if (given(seed_option_)) {
    const auto number = common::parse_whole_number(seed_);
    if (!number) return "--seed '" + common::shown_text(seed_) + "' is not a whole number >= 0";
    seed = *number;
  }
  if (request.mode == PathMode::cross_validation) {
    const auto selection = parse_selection(select_);
    if (!selection) {
      return "--select '" + common::shown_text(select_) + "' is not cv, cv:K (K >= 2 folds), cv:1se or cv:K:1se";
    }
    request.selection = *selection;
    request.selection.seed = seed;
  }
  if (request.mode == PathMode::stability) {
    model::StabilityOptions& stability = request.stability;
    const auto subsamples = common::parse_count(stability_);
    if (!subsamples) return "--stability '" + common::shown_text(stability_) + "' is not a whole number >= 1";
    stability.subsamples = *subsamples;
    if (given(subsample_option_)) {
      const auto fraction = parse_decimal(subsample_);
      if (!fraction || !(*fraction > 0 && *fraction <= 1)) {
        return "--subsample '" + common::shown_text(subsample_) + "' is not a decimal number in (0, 1]";
      }
      stability.fraction = *fraction;
    }
    if (given(randomize_option_)) {
      const auto low = parse_decimal(randomize_);
      if (!low || !(*low > 0 && *low <= 1)) {
        return "--randomize '" + common::shown_text(randomize_) + "' is not a decimal number in (0, 1]";
      }
      stability.randomize = *low;
    }
    stability.intervals = subsample_intervals_;
    stability.seed = seed;
  }
  return {};
}

std::vector<netexport::OwnFile> TableOptions::input_files(const TableRequest& request) const {
  std::vector<netexport::OwnFile> files;
  const tables::StudyFiles& in = request.files;
  for (const auto& [role, path] : {std::pair{"the expression table", &in.expression},
                                   std::pair{"the sample sheet", &in.samples},
                                   std::pair{"the time-series table", &in.time_series},
                                   std::pair{"the TF list", &in.tfs}, std::pair{"the target list", &in.targets},
                                   std::pair{"the penalty factors", &in.penalty_factors},
                                   std::pair{"the covariates", &in.covariates},
                                   std::pair{"the knockouts", &in.knockouts},
                                   std::pair{"the knockdowns", &in.knockdowns},
                                   std::pair{"the wildtype", &in.wildtype}}) {
    if (*path) files.push_back({std::string(role) + " " + **path, **path});
  }
  return files;
}

}  // namespace inference
