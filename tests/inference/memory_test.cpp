// Memory through both programs' table path: a long weight path runs in
// little memory (the path is walked, not held), a study of many pairs in the
// memory of its data and the edges written, and a ranking of every pair that
// cannot fit stops at once, naming the estimate and its largest part.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <regex>
#include <string>

#include "support/test_support.hpp"

namespace {

using testing_support::run_program;
using testing_support::TempDir;
using testing_support::write_file;

// `program` with `options` under an address-space limit of `kib`.
testing_support::RunResult run_limited(const char* program, const std::string& options, long kib,
                                       const std::filesystem::path& dir) {
  return run_program("/bin/sh", {"-c", "ulimit -v " + std::to_string(kib) + " && exec " + program + " " + options},
                     dir);
}

TEST(TableMemory, ALongPathTakesNoMoreMemoryThanAShortOne) {
  if (testing_support::kSanitizerBuild) GTEST_SKIP() << "an address-space limit and the sanitizers do not mix";
  TempDir dir;
  // 300,000 weights of 8 genes held whole took about 100 MB; walked, a few.
  const std::string fixture = std::string(FIXTURES_DIR) + "/tables/eight_genes_twelve_samples.tsv";
  const auto run =
      run_limited(GRNLP_BIN, "infer --expression " + fixture + " --lambda-path 300000 --threads 2", 60'000, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("weight path of 300000 ratios"), std::string::npos) << run.err;
}

// Writes a steady-state matrix of `genes` x `samples` random levels.
void write_matrix(const std::filesystem::path& path, int genes, int samples) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> level(0.0, 2.0);
  std::string text = "gene";
  for (int s = 0; s < samples; ++s) text += "\tS" + std::to_string(s);
  for (int g = 0; g < genes; ++g) {
    text += "\nG" + std::to_string(g);
    char value[16];
    for (int s = 0; s < samples; ++s) {
      std::snprintf(value, sizeof value, "\t%.3f", level(random));
      text += value;
    }
  }
  write_file(path, text + "\n");
}

TEST(TableMemory, ManySamplesFitInTheMemoryOfTheirPrograms) {
  if (testing_support::kSanitizerBuild) GTEST_SKIP() << "an address-space limit and the sanitizers do not mix";
  TempDir dir;
  // 4 genes x 100,000 samples: a dense tableau would take 80 GB a gene; the
  // dual simplex holds a few arrays of the rows.
  write_matrix(dir / "wide.tsv", 4, 100'000);
  const auto run = run_limited(GRNLP_BIN, "infer --expression wide.tsv --threads 1", 4'000'000, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("4 genes, 4 regulators, 100000 samples"), std::string::npos) << run.err;
}

TEST(TableMemory, ManyPairsRunInTheMemoryOfTheDataAndTheEdgesWritten) {
  if (testing_support::kSanitizerBuild) GTEST_SKIP() << "an address-space limit and the sanitizers do not mix";
  TempDir dir;
  // 5,000 genes x 3 samples: 25,000,000 pairs, a value of each would take
  // 200 MB; the fit keeps three edges a gene.
  write_matrix(dir / "many.tsv", 5'000, 3);
  const auto run = run_limited(GRNLP_BIN, "infer --expression many.tsv --threads 2", 150'000, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("5000 genes, 5000 regulators, 3 samples"), std::string::npos) << run.err;
}

TEST(TableMemory, ARankingOfEveryPairThatCannotFitStopsAtOnceNamingIt) {
  if (testing_support::kSanitizerBuild) GTEST_SKIP() << "an address-space limit and the sanitizers do not mix";
  TempDir dir;
  // 15,000 genes in one course of 3 points: the course ensemble holds its
  // readings of every one of the 15,000 x 15,000 pairs.
  write_matrix(dir / "many.tsv", 15'000, 3);
  write_file(dir / "sheet.csv", "sample,series,time\nS0,a,0\nS1,a,1\nS2,a,2\n");
  const auto start = std::chrono::steady_clock::now();
  const auto run = run_limited(
      GRNLP_BIN, "infer --expression many.tsv --samples sheet.csv --course-ensemble --perturbed-until 1 --threads 1",
      4'000'000, dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(std::regex_match(
      run.err, std::regex("grnlp: out of memory: the study needs an estimated [0-9.]+ GB, more than the [0-9.]+ "
                          "[kMG]B the run can have; its largest part: the values of every pair \\(225,000,000 "
                          "pairs x 7 values\\)\n")))
      << run.err;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "the refusal came after work";
}

}  // namespace
