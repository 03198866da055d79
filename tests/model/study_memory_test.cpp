// The memory estimate of a study's fit: the dense program of a study with
// many rows is its largest part, a path adds what it keeps per weight, many
// pairs cost only the strengths kept and the rows written, and a study over
// the memory the run can have is refused with the estimate.
#include "model/study_memory.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "model/design.hpp"
#include "model/fit_options.hpp"
#include "model/l1_program.hpp"
#include "tests/model/random_study.hpp"

namespace {

TEST(StudyMemory, EachProgramIsCountedByTheMethodThatSolvesIt) {
  // More rows than columns: the dual simplex, per variable and a J x J basis.
  const model::ProgramFootprint tall = model::program_footprint(100'000, 4);
  EXPECT_EQ(tall.columns, 4u);
  EXPECT_LT(tall.bytes, 20'000'000u);
  // As many columns as rows or more: the tableau, R + 2 rows x 2J + R + 1 columns of doubles.
  const model::ProgramFootprint wide = model::program_footprint(10'000, 20'000);
  EXPECT_EQ(wide.columns, 50'000u);
  EXPECT_GT(wide.bytes, 10'000u * 50'000u * sizeof(double));
}

TEST(StudyMemory, ManyPairsCostTheStrengthsKeptAndTheRowsWritten) {
  // 15,000 genes, every one a regulator, 3 samples: small programs that keep
  // at most a strength a row, however many the pairs.
  const model::StudyData study = model_testing::random_study({1, 15'000, 15'000, 0, 3, 0});
  const model::SharedDesign shared(study, model::FitOptions{});
  const model::MemoryEstimate fit = model::study_memory(shared, 4, {});
  EXPECT_EQ(fit.parts.back().what, "the strengths kept (15,000 genes x 3)");
  EXPECT_LT(fit.total(), 100'000'000u);

  // The outputs: the rows written, and a value of every pair only where a
  // ranking holds one; refused with the largest part named.
  const std::uint64_t pairs = 15'000ull * 15'000;
  EXPECT_EQ(model::output_memory({pairs, 1'000'000, 0}).largest().what, "the edge list's rows (1,000,000 written)");
  EXPECT_EQ(model::output_memory({10, 1'000'000, 0}).largest().what, "the edge list's rows (10 written)");
  const model::MemoryEstimate ranked = model::output_memory({pairs, 1'000'000, 7});
  EXPECT_EQ(ranked.largest().bytes, pairs * 7 * sizeof(double));
  try {
    model::check_memory(ranked, 4'000'000'000);
    FAIL() << "a study of " << ranked.total() << " bytes passed 4 GB";
  } catch (const model::OutOfMemory& fault) {
    EXPECT_NE(std::string(fault.what())
                  .find("; its largest part: the values of every pair (225,000,000 pairs x 7 "
                        "values)"),
              std::string::npos)
        << fault.what();
  }
  // Unknown memory refuses nothing; enough lets it through.
  EXPECT_NO_THROW(model::check_memory(ranked, 0));
  EXPECT_NO_THROW(model::check_memory(ranked, ranked.total()));
}

TEST(StudyMemory, APathAddsWhatItKeepsPerWeightAndTheSmallStudyFits) {
  const model::StudyData study = model_testing::random_study({2, 8, 8, 0, 12, 0});
  const model::SharedDesign shared(study, model::FitOptions{});
  const model::MemoryEstimate plain = model::study_memory(shared, 1, {});
  const model::MemoryEstimate walked = model::study_memory(shared, 1, {1'000'000, 0, false});
  // The path itself is not held: a long plain path costs what the plain fit does.
  EXPECT_EQ(walked.total(), plain.total());
  auto part = [](const model::MemoryEstimate& estimate, const std::string& what) {
    for (const model::MemoryPart& p : estimate.parts)
      if (p.what == what) return p.bytes;
    ADD_FAILURE() << "no part " << what;
    return std::uint64_t{0};
  };
  const model::MemoryEstimate cv = model::study_memory(shared, 2, {1'000'000, 10, false});
  EXPECT_EQ(part(cv, "the cross-validation errors (1,000,000 weights x 10 folds) x 2 threads"),
            2u * 1'000'000 * 14 * sizeof(double));
  // The warm starts: 8 rows on the fit at most (one per term) and 8 terms.
  EXPECT_EQ(cv.largest().what, "the warm starts (1,000,000 weights x 16 rows and terms) x 2 threads");
  EXPECT_EQ(cv.largest().bytes, 2u * 1'000'000 * 16 * sizeof(std::size_t));
  const model::MemoryEstimate stability = model::study_memory(shared, 1, {1'000'000, 0, true});
  EXPECT_EQ(part(stability, "the stability counts (1,000,000 weights x 8 terms)"),
            1'000'000u * 8 * sizeof(std::size_t));
  EXPECT_EQ(stability.largest().what, "the warm starts (1,000,000 weights x 16 rows and terms)");
  EXPECT_LT(plain.total(), 1'000'000u);
}

// A steady state whose regulators are mostly zeros is held compressed, and
// its estimate counts the compressed terms as the fit stores them: the dual
// simplex's row-wise copy of their entries for a plain fit, every row for a
// path, which expands them.
TEST(StudyMemory, CompressedTermsAreCountedAsStored) {
  model::StudyData study = model_testing::random_study({3, 12, 8, 0, 4'000, 0});
  std::size_t entries = 0;
  for (std::size_t g = 0; g < 8; ++g)
    for (std::size_t s = 0; s < 4'000; ++s) {
      double& level = study.levels.values[g * 4'000 + s];
      if ((g + s) % 10 != 0) level = 0;
      entries += level != 0 ? 1 : 0;
    }
  const model::SharedDesign shared(study, model::FitOptions{});
  auto part = [](const model::MemoryEstimate& estimate, const std::string& start) {
    for (const model::MemoryPart& p : estimate.parts)
      if (p.what.rfind(start, 0) == 0) return p;
    ADD_FAILURE() << "no part " << start;
    return model::MemoryPart{};
  };
  const model::MemoryPart fit = part(model::study_memory(shared, 2, {}), "each gene's compressed terms");
  ASSERT_EQ(entries, 3'200u);
  EXPECT_EQ(fit.what, "each gene's compressed terms (8 terms, 3,200 entries) x 2 threads");
  EXPECT_EQ(fit.bytes, 2 * (entries * 12 + 4'001 * sizeof(std::size_t)));
  EXPECT_LT(fit.bytes, 2u * 4'000 * 8 * sizeof(double));
  const model::MemoryPart path = part(model::study_memory(shared, 1, {10, 0, false}), "each gene's compressed terms");
  EXPECT_EQ(path.bytes, 4'000u * 8 * sizeof(double));
  // Dense regulators add no such part.
  const model::StudyData dense = model_testing::random_study({3, 12, 8, 0, 4'000, 0});
  for (const model::MemoryPart& p : model::study_memory(model::SharedDesign(dense, model::FitOptions{}), 2, {}).parts)
    EXPECT_EQ(p.what.find("compressed"), std::string::npos) << p.what;
}

}  // namespace
