// The memory estimate of a study's fit: the dense program of a study with
// many rows is its largest part, a path adds what it keeps per weight, and
// a study over the memory the run can have is refused with the estimate.
#include "model/study_memory.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "model/design.hpp"
#include "model/fit_options.hpp"
#include "model/l1_program.hpp"
#include "tests/model/random_study.hpp"

namespace {

TEST(StudyMemory, TheDenseProgramOfManyRowsIsTheLargestPart) {
  // 4 genes x 100,000 samples: each gene's tableau is about 100,000 x 100,000 doubles.
  const model::StudyData study = model_testing::random_study({1, 4, 4, 0, 100'000, 0});
  const model::SharedDesign shared(study, model::FitOptions{});
  const model::MemoryEstimate estimate = model::study_memory(shared, 8, {});
  const model::ProgramFootprint program = model::program_footprint(100'000, 4);
  EXPECT_EQ(program.columns, 100'008u);
  EXPECT_GT(program.bytes, 80'000'000'000u);
  EXPECT_EQ(estimate.largest().what, "each gene's program (100,000 rows x 100,008 columns, 80.0 GB) x 4 threads");
  EXPECT_EQ(estimate.largest().bytes, 4 * program.bytes);

  try {
    model::check_memory(estimate, 23'300'000'000);
    FAIL() << "a study of 320 GB passed 23.3 GB";
  } catch (const model::OutOfMemory& fault) {
    EXPECT_EQ(std::string(fault.what()),
              "the study needs an estimated 320 GB, more than the 23.3 GB the run can have; its largest part: "
              "each gene's program (100,000 rows x 100,008 columns, 80.0 GB) x 4 threads");
  }
  // Unknown memory refuses nothing; enough lets it through.
  EXPECT_NO_THROW(model::check_memory(estimate, 0));
  EXPECT_NO_THROW(model::check_memory(estimate, estimate.total()));
}

TEST(StudyMemory, APathAddsWhatItKeepsPerWeightAndTheSmallStudyFits) {
  const model::StudyData study = model_testing::random_study({2, 8, 8, 0, 12, 0});
  const model::SharedDesign shared(study, model::FitOptions{});
  const model::MemoryEstimate plain = model::study_memory(shared, 1, {});
  const model::MemoryEstimate walked = model::study_memory(shared, 1, {1'000'000, 0, false});
  // The path itself is not held: a long plain path costs what the plain fit does.
  EXPECT_EQ(walked.total(), plain.total());
  const model::MemoryEstimate cv = model::study_memory(shared, 2, {1'000'000, 10, false});
  EXPECT_EQ(cv.largest().what, "the cross-validation errors (1,000,000 weights x 10 folds) x 2 threads");
  EXPECT_EQ(cv.largest().bytes, 2u * 1'000'000 * 14 * sizeof(double));
  const model::MemoryEstimate stability = model::study_memory(shared, 1, {1'000'000, 0, true});
  EXPECT_EQ(stability.largest().what, "the stability counts (1,000,000 weights x 8 terms)");
  EXPECT_LT(plain.total(), 1'000'000u);
}

}  // namespace
