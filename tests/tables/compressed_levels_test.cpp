// A steady-state table of mostly zeros (counts with dropout) read compressed
// and read dense: the same levels, and the same fit of every gene (edges,
// strengths, minimum), in both orientations of the table.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "model/fit.hpp"
#include "tables/expression_matrix.hpp"

namespace {

constexpr std::size_t kTfs = 5;
constexpr std::size_t kGenes = 9;
constexpr std::size_t kCells = 400;

// Levels in quarter steps: each TF non-zero in about a sixth of the cells,
// each other gene two TFs' sum wherever one of them is on, kept with a
// chance of 0.7 there, else 0.
std::vector<std::vector<double>> counts() {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> quarter(2, 16);
  std::vector<std::vector<double>> level(kGenes, std::vector<double>(kCells, 0.0));
  for (std::size_t c = 0; c < kCells; ++c) {
    for (std::size_t t = 0; t < kTfs; ++t)
      if (unit(random) < 0.16) level[t][c] = 0.25 * quarter(random);
    for (std::size_t g = kTfs; g < kGenes; ++g) {
      const double driven = 1.5 * level[g % kTfs][c] + 0.75 * level[(g + 2) % kTfs][c];
      if (driven > 0 && unit(random) < 0.7) level[g][c] = driven + 0.25 * (quarter(random) % 3);
    }
  }
  return level;
}

std::string table_text(const std::vector<std::vector<double>>& level, bool samples_in_rows) {
  std::string text = "id";
  auto add = [&text](double v) {
    text += ',';
    text += v == 0 ? std::string("0") : std::to_string(v);
  };
  if (samples_in_rows) {
    for (std::size_t g = 0; g < kGenes; ++g) text += ",G" + std::to_string(g);
    for (std::size_t c = 0; c < kCells; ++c) {
      text += "\nc";
      text += std::to_string(c);
      for (std::size_t g = 0; g < kGenes; ++g) add(level[g][c]);
    }
  } else {
    for (std::size_t c = 0; c < kCells; ++c) text += ",c" + std::to_string(c);
    for (std::size_t g = 0; g < kGenes; ++g) {
      text += "\nG";
      text += std::to_string(g);
      for (std::size_t c = 0; c < kCells; ++c) add(level[g][c]);
    }
  }
  return text + "\n";
}

model::StudyData study_of(const std::string& text, bool samples_in_rows, bool compress) {
  tables::MatrixOptions options;
  options.orientation = samples_in_rows ? tables::Orientation::samples_in_rows : tables::Orientation::genes_in_rows;
  options.compress_mostly_zeros = compress;
  model::StudyData study;
  study.levels = tables::read_expression_matrix(tables::TableSource::in_memory(text, "counts.csv"), options).levels;
  for (std::size_t t = 0; t < kTfs; ++t) study.regulators.push_back(t);
  for (std::size_t g = 0; g < kGenes; ++g) study.targets.push_back(g);
  return study;
}

TEST(CompressedLevels, AMostlyZeroTableGivesTheSameFitAsItsDenseTwin) {
  const std::vector<std::vector<double>> level = counts();
  for (bool samples_in_rows : {true, false}) {
    SCOPED_TRACE(samples_in_rows ? "samples in rows" : "genes in rows");
    const std::string text = table_text(level, samples_in_rows);
    const model::StudyData compressed = study_of(text, samples_in_rows, true);
    const model::StudyData dense = study_of(text, samples_in_rows, false);
    ASSERT_TRUE(compressed.levels.compressed());
    ASSERT_FALSE(dense.levels.compressed());
    EXPECT_TRUE(compressed.levels.values.empty());
    for (std::size_t g = 0; g < kGenes; ++g)
      for (std::size_t c = 0; c < kCells; ++c) ASSERT_EQ(compressed.levels.at(g, c), dense.levels.at(g, c));

    model::FitOptions options;
    options.intercept = true;
    options.threads = 2;
    for (double lambda : {0.0, 2.0, 20.0}) {
      SCOPED_TRACE("lambda " + std::to_string(lambda));
      options.lambda = lambda;
      const model::FitResult a = model::fit_study(compressed, options);
      const model::FitResult b = model::fit_study(dense, options);
      ASSERT_EQ(a.genes.size(), b.genes.size());
      EXPECT_EQ(a.counts.optimal, a.genes.size());
      EXPECT_GT(a.counts.edges, 0U);
      EXPECT_EQ(a.counts.edges, b.counts.edges);
      for (std::size_t g = 0; g < a.genes.size(); ++g) {
        SCOPED_TRACE("gene " + std::to_string(g));
        EXPECT_NEAR(a.genes[g].objective, b.genes[g].objective, 1e-9 * std::max(1.0, b.genes[g].objective));
        EXPECT_NEAR(a.genes[g].lambda_max, b.genes[g].lambda_max, 1e-9 * std::max(1.0, b.genes[g].lambda_max));
        ASSERT_EQ(a.genes[g].strengths.size(), b.genes[g].strengths.size());
        for (std::size_t e = 0; e < a.genes[g].strengths.size(); ++e) {
          EXPECT_EQ(a.genes[g].strengths[e].regulator, b.genes[g].strengths[e].regulator);
          EXPECT_NEAR(a.genes[g].strengths[e].strength, b.genes[g].strengths[e].strength, 1e-9);
        }
      }
    }
  }
}

TEST(CompressedLevels, ATableWithManyNonZerosStaysDense) {
  std::vector<std::vector<double>> level = counts();
  for (double& v : level[0]) v = v == 0 ? 1.0 : v;
  for (double& v : level[1]) v = v == 0 ? 2.0 : v;
  for (double& v : level[2]) v = v == 0 ? 0.5 : v;
  const model::StudyData study = study_of(table_text(level, true), true, true);
  EXPECT_FALSE(study.levels.compressed());
  EXPECT_EQ(study.levels.values.size(), kGenes * kCells);
}

// The reader holds a table of samples in rows as its non-zeros while they
// take less room than every level would and turns to every level from the
// first row where they take more: tables whose share of non-zeros changes
// part-way give the levels of the dense reading, compressed when the whole
// table is mostly zeros.
TEST(CompressedLevels, ATableWhoseShareCrossesTheBarPartWayReadsTheSame) {
  struct Case {
    std::string name;
    std::size_t dense_from, dense_to;  // cells whose zeros are filled in
    bool compressed;
  };
  const std::vector<Case> cases = {
      {"mostly zeros throughout", 0, 0, true},
      {"dense first cells, mostly zeros overall", 0, 6, true},
      {"dense last cells, not mostly zeros overall", kCells / 2, kCells, false},
      {"a third dense: read as non-zeros, not mostly zeros overall", kCells / 3, 2 * kCells / 3, false},
      {"dense middle cells, not mostly zeros overall", kCells / 8, 7 * kCells / 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<double>> level = counts();
    for (std::size_t g = 0; g < kGenes; ++g)
      for (std::size_t cell = c.dense_from; cell < c.dense_to; ++cell)
        if (level[g][cell] == 0) level[g][cell] = 0.25 * static_cast<double>(1 + (g + cell) % 7);
    const std::string text = table_text(level, true);
    const model::StudyData read = study_of(text, true, true);
    const model::StudyData dense = study_of(text, true, false);
    EXPECT_EQ(read.levels.compressed(), c.compressed);
    EXPECT_EQ(read.levels.values.empty(), c.compressed);
    for (std::size_t g = 0; g < kGenes; ++g)
      for (std::size_t cell = 0; cell < kCells; ++cell) ASSERT_EQ(read.levels.at(g, cell), dense.levels.at(g, cell));
  }
}

}  // namespace
