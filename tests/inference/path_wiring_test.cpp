// The weight path, cross-validation and stability ranking through both
// programs: the edge list's columns, the summary naming the mode, the same
// output on one thread or four, and a seed that decides the draws.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/test_support.hpp"
#include "tests/model/random_study.hpp"

namespace {

using testing_support::read_tsv;
using testing_support::run_infer;
using testing_support::TempDir;
using testing_support::write_file;

// Two random studies, one of time courses and one of steady states, are written as text tables
// into a temporary directory, and the inference program is run on them with each mode's options.
// The run on one thread is the reference: its header and summary line are checked against the
// case, and the runs with four threads or another seed are compared with its output. Levels are
// rounded to six decimals on the way to the files, which leaves the comparisons intact because
// every run of a case reads the same file.
std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

// A random study's time courses in the time-series layout.
std::string time_series_text(const model::StudyData& study) {
  std::string text = "Time";
  for (const std::string& gene : study.levels.genes) (text += '\t') += gene;
  text += "\n";
  for (std::size_t k = 0; k < study.series.size(); ++k) {
    // A blank line parts one course from the next, with none before the first: 4 courses of 7
    // samples give a header, 28 rows and 3 blank lines.
    if (k > 0) text += "\n";
    const model::TimeSeries& series = study.series[k];
    for (std::size_t t = 0; t < series.samples.size(); ++t) {
      // times and samples run in parallel: samples[t] is the column of the level matrix measured
      // at times[t]. Genes follow in the header's order, which is what ties each value to its
      // name.
      text += number_text(series.times[t]);
      for (std::size_t g = 0; g < study.levels.gene_count(); ++g)
        (text += '\t') += number_text(study.levels.at(g, series.samples[t]));
      text += "\n";
    }
  }
  return text;
}

// A random steady-state study, one sample per row.
std::string samples_in_rows_text(const model::StudyData& study) {
  std::string text;
  // The header begins with a separator, leaving an empty cell above the column of sample names.
  for (const std::string& gene : study.levels.genes) (text += ',') += gene;
  text += "\n";
  for (std::size_t s = 0; s < study.levels.sample_count(); ++s) {
    text += study.levels.samples[s];
    for (std::size_t g = 0; g < study.levels.gene_count(); ++g) (text += ',') += number_text(study.levels.at(g, s));
    text += "\n";
  }
  return text;
}

struct ModeCase {
  bool time_courses;  // the time courses, else the steady states
  std::vector<std::string> mode;
  std::vector<std::string> header;  // after regulator, target, strength, sign, score
  // This text becomes part of a regular expression, so points and brackets meant literally must be
  // escaped.
  const char* summary;              // what the summary says of the weights
  bool seeded;                      // another seed changes the output
};

TEST(PathWiring, EachModeWritesItsColumnsAndGivesTheSameOutputOnAnyThreads) {
  TempDir dir;
  // The summary expected below depends on these sizes: 4 courses of 7 samples have 6 intervals
  // each, 24 in all, and the steady states have 30 samples. Change them together.
  write_file(dir / "ts.tsv", time_series_text(model_testing::random_study({3, 9, 5, 4, 7, 0})));
  write_file(dir / "levels.csv", samples_in_rows_text(model_testing::random_study({4, 9, 5, 0, 30, 0})));
  const std::vector<std::string> time_courses = {"--time-series", "ts.tsv", "--intercept"};
  const std::vector<std::string> steady = {"--expression", "levels.csv", "--samples-in-rows"};
  // clang-format off
  const std::vector<ModeCase> cases = {
      {true, {"--lambda-path", "8"}, {"entry_ratio"}, "weight path of 8 ratios down to 0\\.01 x lambda_max", false},
      {true, {"--select", "cv:3"}, {"entry_ratio"},
       "weight by 3-fold cross-validation on a path of 100 ratios down to 0\\.01 x lambda_max", true},
      {false, {"--select", "cv:1se", "--lambda-min-ratio", "0.05"}, {"entry_ratio"},
       "weight by 10-fold cross-validation \\(one-standard-error rule\\) on a path of 100 ratios down to 0\\.05 x "
       "lambda_max",
       true},
      {true, {"--stability", "30", "--subsample-intervals", "--self-term", "free"}, {"entry_ratio", "stability"},
       "stability over 30 subsamples on a path of 10 ratios down to 0\\.2 x lambda_max", true},
      {false, {"--stability", "20", "--randomize", "0.5", "--subsample", "0.6", "--lambda-path", "6"},
       {"entry_ratio", "stability"}, "stability over 20 subsamples on a path of 6 ratios down to 0\\.01 x lambda_max",
       true},
  };
  // clang-format on
  for (const ModeCase& c : cases) {
    std::vector<std::string> args = c.time_courses ? time_courses : steady;
    args.insert(args.end(), c.mode.begin(), c.mode.end());
    std::string shown;
    for (const std::string& arg : c.mode) shown += " " + arg;
    // Each call starts from a fresh copy of the case's arguments, so the thread count or seed of
    // one run does not reach the next. The check is an EXPECT because an ASSERT cannot be used in
    // a function that returns a value.
    auto run_with = [&](std::vector<std::string> more) {
      std::vector<std::string> all = args;
      all.insert(all.end(), more.begin(), more.end());
      const auto run = run_infer(all, dir.path());
      EXPECT_EQ(run.status, 0) << shown << "\n" << run.err;
      return run;
    };
    const auto one = run_with({"--threads", "1"});
    // Five columns are common to all modes; a path or cross-validation adds one, making 6, and
    // stability adds two, making 7.
    const auto rows = read_tsv(one.out, 5 + c.header.size());
    std::vector<std::string> header = {"regulator", "target", "strength", "sign", "score"};
    header.insert(header.end(), c.header.begin(), c.header.end());
    // The header counts as a row, so this asks for at least nine edges. It must stop the test on
    // failure, since rows[0] is read next.
    ASSERT_GT(rows.size(), 9u) << shown;
    EXPECT_EQ(rows[0], header) << shown;
    // regex_match has to cover the whole error stream, so any further message fails the case. The
    // edge count is the rows less the header, and only the running time is left open.
    EXPECT_TRUE(std::regex_match(
        one.err, std::regex(std::string(c.time_courses ? "grnlp: 9 genes, 9 regulators, 4 time courses, 24 intervals; "
                                                       : "grnlp: 9 genes, 9 regulators, 30 samples; ") +
                            c.summary + "; " + std::to_string(rows.size() - 1) + " edges; [0-9.]+ s\n")))
        << shown << ": " << one.err;
    EXPECT_EQ(run_with({"--threads", "4"}).out, one.out) << shown;
    if (c.seeded) {
      EXPECT_EQ(run_with({"--threads", "4", "--seed", "1"}).out, one.out) << shown << ": seed 1 is the default";
      // No thread count is given here; the check above has already shown that it does not alter
      // the output, so a difference comes from the seed.
      EXPECT_NE(run_with({"--seed", "2"}).out, one.out) << shown << ": another seed, other draws";
    }
  }
}

}  // namespace
