// Each gene's fit against glpsol solving the same program, written here from
// the model's definition as a CPLEX LP file (equality rows, every residual
// split into two non-negative parts, every strength into two): the minimum
// and the strengths must agree, with an intercept, with scaling, with
// covariates and penalty factors, in both models.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/fit.hpp"
#include "model/path_fit.hpp"
#include "support/l1_glpsol.hpp"
#include "support/test_support.hpp"
#include "tests/model/random_study.hpp"

namespace {

using model::FitOptions;
using model::SelfTerm;
using model::StudyData;
using model_testing::Recipe;

// One gene's program, from the model's definition.
struct Program {
  std::vector<double> y;
  std::vector<std::vector<double>> x;  // per regressor
  std::vector<double> penalty;
  std::vector<long> regulator;  // gene index, -1 for intercept and covariates
  std::vector<double> to_data;  // strength in data units per fitted unit
};

double sd(const std::vector<double>& v) {
  double mean = 0;
  for (double a : v) mean += a;
  mean /= static_cast<double>(v.size());
  double sum = 0;
  for (double a : v) sum += (a - mean) * (a - mean);
  return std::sqrt(sum / static_cast<double>(v.size()));
}

double factor_of(const StudyData& study, std::size_t regulator, std::size_t target) {
  double factor = 1;
  for (const model::PenaltyFactor& f : study.penalty_factors)
    if (f.regulator == regulator && f.target == target) factor = f.factor;
  return factor;
}

Program program_of(const StudyData& study, const FitOptions& options, std::size_t target, double lambda) {
  // Rows: (start sample, response).
  std::vector<std::size_t> start;
  Program p;
  const auto& L = study.levels;
  if (study.series.empty()) {
    for (std::size_t s = 0; s < L.sample_count(); ++s) {
      start.push_back(s);
      p.y.push_back(L.at(target, s));
    }
  } else {
    for (const model::TimeSeries& series : study.series) {
      for (std::size_t t = 0; t + 1 < series.samples.size(); ++t) {
        start.push_back(series.samples[t]);
        p.y.push_back((L.at(target, series.samples[t + 1]) - L.at(target, series.samples[t])) /
                      (series.times[t + 1] - series.times[t]));
      }
    }
  }
  const double y_scale = options.scale ? 1.0 / sd(p.y) : 1.0;
  for (double& y : p.y) y *= y_scale;
  auto add = [&](std::vector<double> column, double factor, long regulator) {
    double scale = 1;
    if (options.scale) scale = 1.0 / sd(column);
    for (double& v : column) v *= scale;
    p.x.push_back(column);
    p.penalty.push_back(lambda * factor);
    p.regulator.push_back(regulator);
    p.to_data.push_back(scale / y_scale);
  };
  auto levels_of = [&](std::size_t gene) {
    std::vector<double> column;
    for (std::size_t s : start) column.push_back(L.at(gene, s));
    return column;
  };
  bool self_done = false;
  for (std::size_t g : study.regulators) {
    if (g == target && (study.series.empty() || options.self_term == SelfTerm::excluded)) continue;
    const bool free_self = g == target && options.self_term == SelfTerm::free;
    add(levels_of(g), free_self ? 0.0 : factor_of(study, g, target), static_cast<long>(g));
    self_done = self_done || g == target;
  }
  if (!study.series.empty() && !self_done &&
      (options.self_term == SelfTerm::penalised || options.self_term == SelfTerm::free))
    add(levels_of(target), options.self_term == SelfTerm::free ? 0.0 : factor_of(study, target, target),
        static_cast<long>(target));
  for (std::size_t c = 0; c < study.covariates.names.size(); ++c) {
    std::vector<double> column;
    for (std::size_t s : start) column.push_back(study.covariates.values[c * L.sample_count() + s]);
    add(column, 0.0, -1);
  }
  if (options.intercept) {
    p.x.push_back(std::vector<double>(p.y.size(), 1.0));
    p.penalty.push_back(0);
    p.regulator.push_back(-1);
    p.to_data.push_back(1.0 / y_scale);
  }
  return p;
}

// The program as the shared glpsol reference takes it.
testing_support::L1Program l1_program(const Program& p) { return {p.y, p.x, p.penalty}; }

struct Case {
  const char* name;
  Recipe recipe;
  bool intercept;
  bool scale;
  SelfTerm self_term;
  double ratio;
  bool factors;
};

// clang-format off
const Case kCases[] = {
    {"time course, intercept", {11, 6, 3, 2, 6, 0}, true, false, SelfTerm::penalised, 0.3, false},
    {"time course, scale", {12, 6, 3, 2, 6, 0}, false, true, SelfTerm::penalised, 0.3, false},
    {"time course, intercept and scale", {13, 6, 3, 2, 6, 0}, true, true, SelfTerm::free, 0.2, false},
    {"time course, covariate and factors", {14, 6, 3, 3, 5, 1}, true, false, SelfTerm::penalised, 0.4, true},
    {"steady state, intercept", {15, 6, 3, 0, 10, 0}, true, false, SelfTerm::penalised, 0.3, false},
    {"steady state, scale", {16, 6, 3, 0, 10, 0}, false, true, SelfTerm::penalised, 0.1, false},
    {"steady state, intercept, scale, covariates, factors", {17, 6, 3, 0, 10, 2}, true, true,
     SelfTerm::penalised, 0.3, true},
    // More regulators than the first working set holds: the rounds that price
    // the left-out columns decide the answer.
    {"steady state, 30 regulators, working set", {18, 33, 30, 0, 12, 0}, true, false, SelfTerm::penalised, 0.2,
     false},
    {"time course, 30 regulators, working set", {19, 33, 30, 2, 7, 0}, false, true, SelfTerm::penalised, 0.1,
     false},
};
// clang-format on

TEST(GlpsolCrossCheck, SameMinimumAndStrengths) {
  for (const Case& c : kCases) {
    StudyData study = model_testing::random_study(c.recipe);
    if (c.factors) {
      study.penalty_factors = {{0, 3, 0.0}, {1, 4, 3.0}, {2, 5, 0.5}, {1, 1, 2.0}};
    }
    FitOptions options;
    options.intercept = c.intercept;
    options.scale = c.scale;
    options.self_term = c.self_term;
    options.self_edges = true;
    options.lambda_ratio = c.ratio;
    const model::FitResult fit = model::fit_study(study, options);
    ASSERT_TRUE(fit.all_optimal()) << c.name;
    for (std::size_t i = 0; i < study.targets.size(); ++i) {
      const model::GeneFit& gene = fit.genes[i];
      const Program program = program_of(study, options, gene.target, gene.lambda);
      const testing_support::L1Solution reference = testing_support::glpsol_solve(l1_program(program));
      const std::string where = std::string(c.name) + ", gene " + std::to_string(i);
      EXPECT_NEAR(gene.objective, reference.minimum, 1e-7 * std::max(1.0, reference.minimum)) << where;
      // Our strengths, intercept and covariates, put into the program written
      // here, give glpsol's minimum (this holds also where the free terms'
      // optimum is not unique); the regulators' strengths are unique here.
      std::map<long, double> ours;
      for (const model::Strength& s : gene.strengths) ours[static_cast<long>(s.regulator)] = s.strength;
      std::vector<double> b(program.x.size(), 0.0);
      std::size_t covariate = 0;
      for (std::size_t j = 0; j < program.x.size(); ++j) {
        const double theirs = reference.strengths[j] * program.to_data[j];
        if (program.regulator[j] >= 0) {
          b[j] = ours[program.regulator[j]] / program.to_data[j];
          EXPECT_NEAR(ours[program.regulator[j]], theirs, 1e-6 * std::max(1.0, std::fabs(theirs)))
              << where << ", regulator " << program.regulator[j];
        } else if (covariate < gene.covariate_strengths.size()) {
          b[j] = gene.covariate_strengths[covariate++] / program.to_data[j];
        } else {
          b[j] = gene.intercept / program.to_data[j];
        }
      }
      EXPECT_NEAR(testing_support::l1_objective(l1_program(program), b), reference.minimum,
                  1e-7 * std::max(1.0, reference.minimum))
          << where;
    }
  }
}

// The end of a warm-started path (every weight solved from the last one's
// basis) against glpsol at that weight: the same minimum and strengths. The
// last case has more regulators than three per row, so its path grows a
// working set.
TEST(GlpsolCrossCheck, WarmPathEndsAtTheMinimum) {
  // clang-format off
  const Case path_cases[] = {
      kCases[0], kCases[3], kCases[6], kCases[8],
      {"steady state, 60 regulators, growing set", {20, 63, 60, 0, 12, 0}, true, false, SelfTerm::penalised, 0.1,
       false},
  };
  // clang-format on
  for (const Case& c : path_cases) {
    StudyData study = model_testing::random_study(c.recipe);
    if (c.factors) study.penalty_factors = {{0, 3, 0.0}, {1, 4, 3.0}, {2, 5, 0.5}, {1, 1, 2.0}};
    FitOptions options;
    options.intercept = c.intercept;
    options.scale = c.scale;
    options.self_term = c.self_term;
    options.self_edges = true;
    model::PathOptions path;
    path.weights = 8;
    path.min_ratio = c.ratio;
    const model::PathFitResult fit = model::fit_path(study, options, path);
    ASSERT_TRUE(fit.all_optimal()) << c.name;
    for (std::size_t i = 0; i < study.targets.size(); ++i) {
      const model::GeneFit& gene = fit.genes[i].fit;
      const Program program = program_of(study, options, gene.target, gene.lambda);
      const testing_support::L1Solution reference = testing_support::glpsol_solve(l1_program(program));
      const std::string where = std::string(c.name) + ", gene " + std::to_string(i);
      EXPECT_NEAR(gene.objective, reference.minimum, 1e-7 * std::max(1.0, reference.minimum)) << where;
      std::map<long, double> ours;
      for (const model::Strength& s : gene.strengths) ours[static_cast<long>(s.regulator)] = s.strength;
      for (std::size_t j = 0; j < program.x.size(); ++j) {
        if (program.regulator[j] < 0) continue;
        const double theirs = reference.strengths[j] * program.to_data[j];
        EXPECT_NEAR(ours[program.regulator[j]], theirs, 1e-6 * std::max(1.0, std::fabs(theirs)))
            << where << ", regulator " << program.regulator[j];
      }
    }
  }
}

}  // namespace
