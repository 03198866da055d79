// The model set up as quarn's fixed layout (TFs as rows of their own, no
// intercept, no scaling, the own level only through the TF list) is quarn's
// program: its double-precision solve has the same optimum and network.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>

#include "model/fit.hpp"
#include "quarn/driver/input_file.hpp"
#include "quarn/driver/study_solve.hpp"
#include "tests/model/random_study.hpp"

namespace {

std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// quarn's input.txt for a study whose first `tfs` genes are the TFs and the
// rest the genes, one block per time course.
std::string input_txt(const model::StudyData& study, std::size_t tfs, double lambda) {
  const std::size_t genes = study.levels.gene_count() - tfs;
  std::ostringstream in;
  in << "penalty weight\n"
     << number(lambda) << "\nlog flag\n0\ncapacity\n"
     << study.series.size() << "\ngenes\n"
     << genes << "\ngene names\n";
  for (std::size_t i = 0; i < genes; ++i) in << "g" << i << "\n";
  in << "TFs\n" << tfs << "\nTF names\n";
  for (std::size_t j = 0; j < tfs; ++j) in << "tf" << j << "\n";
  auto row = [&](std::size_t gene, const model::TimeSeries& series) {
    for (std::size_t s : series.samples) in << number(study.levels.at(gene, s)) << " ";
    in << "\n";
  };
  for (const model::TimeSeries& series : study.series) {
    in << "series " << series.name << "\ncounts follow\ngenes, time points\n"
       << genes << " " << series.samples.size() << "\ntimes\n";
    for (double t : series.times) in << number(t) << " ";
    in << "\nspare\n0\ngene rows\n";
    for (std::size_t i = 0; i < genes; ++i) row(tfs + i, series);
    in << "TF rows\n";
    for (std::size_t j = 0; j < tfs; ++j) row(j, series);
  }
  in << "END\n";
  return in.str();
}

TEST(QuarnModel, SameOptimumAndNetworkAsQuarnsDoubleSolve) {
  for (std::uint32_t seed : {31u, 32u, 33u}) {
    for (double lambda : {0.05, 0.5}) {
      // 3 TFs (genes 0..2), 5 genes, 3 time courses of 5 points.
      model::StudyData study = model_testing::random_study({seed, 8, 3, 3, 5, 0});
      study.targets = {3, 4, 5, 6, 7};
      model::FitOptions options;
      options.lambda = lambda;
      options.self_term = model::SelfTerm::as_regulator;
      const model::FitResult fit = model::fit_study(study, options);
      ASSERT_TRUE(fit.all_optimal());

      std::istringstream text(input_txt(study, 3, lambda));
      quarn::Study quarn_study;
      quarn::InputFault fault;
      ASSERT_TRUE(quarn::read_input(text, quarn_study, fault));
      quarn::TableauWorkspace<double> workspace;
      const std::optional<quarn::SolveResult> solved =
          quarn::solve_in_tableau(quarn_study, quarn::resolve_options(quarn_study), workspace);
      ASSERT_TRUE(solved && solved->optimal);
      const quarn::SolveResult& quarn_result = *solved;

      double total = 0;
      for (const model::GeneFit& gene : fit.genes) total += gene.objective;
      const std::string where = "seed " + std::to_string(seed) + ", lambda " + number(lambda);
      // quarn's optimum is the negated minimum, kept as a float.
      EXPECT_NEAR(-quarn_result.optimum, total, 1e-6 * std::max(1.0, total)) << where;
      for (std::size_t i = 0; i < fit.genes.size(); ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
          double ours = 0;
          for (const model::Strength& s : fit.genes[i].strengths)
            if (s.regulator == j) ours = s.strength;
          const double theirs = quarn_result.network[j * fit.genes.size() + i];
          EXPECT_NEAR(ours, theirs, 1e-7 * std::max(1.0, std::fabs(theirs))) << where << ", gene " << i << ", TF " << j;
        }
      }
    }
  }
}

}  // namespace
