// The gene-by-gene solves against the plain method: every gene solved with
// the plain form of simplx's method (support/reference_simplex.hpp: the
// exchange over the whole range, in the tableau as assembled) and the same choice between the
// single-precision solve and the double-precision re-solve must report the
// same choice, outcome, optimum and strengths to the bit. The studies are
// built in memory at the per-gene mode's working size (100 TFs, 49
// intervals, where most genes are re-solved) and at small sizes with
// several data sets, zero TF levels, no penalty and a negative one.
#include "quarn/driver/simplex_gene_solves.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "driver/plain_solve.hpp"
#include "quarn/driver/gene_study.hpp"
#include "quarn/driver/study.hpp"
#include "quarn/driver/study_solve.hpp"
#include "quarn/driver/tableau.hpp"
#include "support/reference_simplex.hpp"

namespace {

using quarn::Choice;
using quarn::Chosen;
using quarn::SolveResult;
using quarn::Study;

struct StudyShape {
  std::int32_t genes;
  std::int32_t tfs;
  std::vector<std::int32_t> time_points;  // per data set
  double penalty;
  double tf_level;  // TF levels are drawn from [tf_level / 4, tf_level]; one in ten is 0
};

// "g3" or "t3", blank-padded to the stored name length.
std::string padded_name(char kind, std::int32_t number) {
  std::string name(1, kind);
  name += std::to_string(number);
  name.resize(quarn::kNameLength, ' ');
  return name;
}

// Slopes from a sparse random network applied to the TF levels at the start
// of each interval, plus noise; some slopes exactly 0.
Study random_study(const StudyShape& shape, std::uint32_t seed) {
  std::mt19937 gen(seed);
  auto uniform = [&gen](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); };
  Study study;
  study.penalty_weight = shape.penalty;
  study.gene_count = shape.genes;
  study.tf_count = shape.tfs;
  study.data_set_capacity = static_cast<std::int32_t>(shape.time_points.size());
  for (std::int32_t i = 1; i <= shape.genes; ++i) study.gene_names.push_back(padded_name('g', i));
  for (std::int32_t j = 1; j <= shape.tfs; ++j) study.tf_names.push_back(padded_name('t', j));
  std::vector<double> network(static_cast<std::size_t>(shape.genes * shape.tfs), 0.0);
  for (double& a : network)
    if (gen() % 25 == 0) a = (gen() % 2 == 0 ? -1 : 1) * uniform(0.5, 3.0);
  std::int32_t intervals = 0;
  for (const std::int32_t points : shape.time_points) {
    quarn::DataSet set;
    set.time_point_count = points;
    set.tf_levels.resize(static_cast<std::size_t>(shape.tfs * points));
    for (double& z : set.tf_levels) z = gen() % 10 == 0 ? 0.0 : uniform(shape.tf_level / 4, shape.tf_level);
    set.gene_levels.assign(static_cast<std::size_t>(shape.genes * points), 1.0);
    set.slopes.resize(static_cast<std::size_t>(shape.genes * (points - 1)));
    for (std::int32_t i = 1; i <= shape.genes; ++i) {
      for (std::int32_t t = 1; t < points; ++t) {
        double slope = 0;
        if (gen() % 12 != 0) {
          for (std::int32_t j = 1; j <= shape.tfs; ++j)
            slope += network[static_cast<std::size_t>((i - 1) * shape.tfs + j - 1)] * set.tf_level(j, t);
          slope += uniform(-0.05, 0.05);
        }
        set.slopes[static_cast<std::size_t>((i - 1) * (points - 1) + t - 1)] = slope;
      }
    }
    intervals += points - 1;
    study.data_sets.push_back(std::move(set));
  }
  study.constraint_count = shape.genes * intervals;
  study.variable_count = 2 * shape.genes * shape.tfs + 2 * study.constraint_count;
  return study;
}

// One gene by the plain method, with solve_choice's rule for the choice.
Chosen plain_gene_result(const Study& gene) {
  const lp::SimplexOptions<float> single = quarn::single_options();
  const lp::SimplexOptions<double> redo = quarn::resolve_options(gene);
  return quarn::choose_solve(
      gene, [&] { return plain::solve(gene, single, plain::Method::reference); },
      [&] { return plain::solve(gene, redo, plain::Method::reference); });
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expect_same_as_plain(const StudyShape& shape, std::uint32_t seed, int& resolved) {
  const Study study = random_study(shape, seed);
  const std::vector<Chosen> fast = quarn::solve_genes(study, 2, {});
  quarn::GeneStudy genes(study);
  for (std::int32_t i = 1; i <= study.gene_count; ++i) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(shape.tfs) + " TFs, penalty " +
                 std::to_string(shape.penalty) + ", gene " + std::to_string(i));
    const Chosen plain = plain_gene_result(genes.of_gene(i));
    const Chosen& got = fast[static_cast<std::size_t>(i - 1)];
    ASSERT_EQ(static_cast<int>(got.choice), static_cast<int>(plain.choice));
    resolved += got.choice == Choice::resolved;
    EXPECT_EQ(got.reported.outcome, plain.reported.outcome);
    EXPECT_EQ(got.reported.optimal, plain.reported.optimal);
    EXPECT_TRUE(same_bits(got.reported.optimum, plain.reported.optimum))
        << got.reported.optimum << " and " << plain.reported.optimum;
    ASSERT_EQ(got.reported.network.size(), plain.reported.network.size());
    for (std::size_t j = 0; j < plain.reported.network.size(); ++j)
      EXPECT_TRUE(same_bits(got.reported.network[j], plain.reported.network[j]))
          << "TF " << j + 1 << ": " << got.reported.network[j] << " and " << plain.reported.network[j];
  }
}

TEST(GeneSolves, SameAsThePlainMethodToTheBit) {
  // clang-format off
  const StudyShape shapes[] = {
      {3, 100, {50}, 0.5, 4.0},         // the benchmark's gene: 49 x 298, natural units
      {4, 7, {13, 10}, 0.1, 6.0},       // two data sets
      {4, 5, {9, 8, 6}, 0.0, 1.0},      // no penalty: strengths not unique
      {3, 4, {12}, -0.25, 2.0},         // a negative penalty: unbounded
  };
  // clang-format on
  int resolved = 0;
  for (const StudyShape& shape : shapes)
    for (std::uint32_t seed = 1; seed <= 3; ++seed) expect_same_as_plain(shape, seed, resolved);
  // The double-precision re-solve was taken and compared as well.
  EXPECT_GT(resolved, 0);
}

}  // namespace
