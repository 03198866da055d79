// The table path through both programs as a user meets it: which command
// lines are usage errors (status 2), which tables stop the run with the
// reader's message (status 1), and in both cases that nothing is written;
// where the edge list goes, what --matrix holds, what --threshold keeps, and
// the summary on standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "evidence/course_ensemble.hpp"
#include "evidence/evidence_factors.hpp"
#include "evidence/perturbation_evidence.hpp"
#include "inference/perturbation_fit.hpp"
#include "inference/perturbation_ranking.hpp"
#include "support/test_support.hpp"
#include "tables/load_study.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::read_tsv;
using testing_support::run_infer;
using testing_support::run_program;
using testing_support::TempDir;
using testing_support::write_file;

// Two time courses of four genes in the time-series layout.
constexpr char kTimeSeries[] =
    "Time\tA\tB\tC\tD\n"
    "0\t1\t2\t3\t1\n1\t1.5\t2.5\t2\t1.2\n2\t2.1\t2\t1.5\t1.9\n3\t2.2\t1.1\t1.9\t2.4\n4\t1.8\t1.4\t2.6\t2.1\n"
    "\n"
    "0\t2\t1\t1\t3\n1\t2.4\t1.6\t0.7\t2.5\n2\t2.9\t2.1\t1.1\t2.2\n3\t2.5\t2.6\t1.8\t1.6\n4\t2.0\t2.2\t2.4\t1.7\n";

// The same genes, one sample per row as pandas writes it, and a sheet that
// makes two courses of some of them.
constexpr char kSamplesInRows[] =
    ",A,B,C,D\ns1,1,2,3,1\ns2,1.5,2.5,2,1.2\ns3,2.1,2,1.5,1.9\ns4,2.2,1.1,1.9,2.4\ns5,1.8,1.4,2.6,2.1\ns6,2,1,1,3\n";
// Series a takes s1 to s3 and series b takes s4 to s6, each at times 0, 1 and 2. Every sample of
// kSamplesInRows has its row here.
constexpr char kSheet[] = "sample,series,time\ns1,a,0\ns2,a,1\ns3,a,2\ns4,b,0\ns5,b,1\ns6,b,2\n";

// Writes the sound tables and, beside them, tables with one fault each, so that a refused case
// only has to name the file whose fault it wants. The places in the expected messages are counted
// in these texts: a change to a line here moves the line and column numbers that the cases quote.
void write_inputs(const TempDir& dir) {
  write_file(dir / "ts.tsv", kTimeSeries);
  write_file(dir / "levels.csv", kSamplesInRows);
  write_file(dir / "sheet.csv", kSheet);
  write_file(dir / "short_sheet.csv", "sample,series,time\ns1,a,0\ns2,a,1\ns3,a,2\ns4,b,0\ns5,b,1\n");
  // The x is the second field of the third line, hence bad_level.tsv:3:2. It is also the second
  // time point of the first course, which the message calls sample 1:2.
  write_file(dir / "bad_level.tsv", "Time\tA\tB\n0\t1\t2\n1\tx\t3\n");
  // 1e308 is still a finite double, so it gets past the check for finite numbers, but its square
  // is not. The case therefore reaches the later limit of 1e+150 on magnitude.
  write_file(dir / "huge_level.tsv", "Time\tA\tB\n0\t1\t2\n1\t1e308\t3\n2\t1\t2\n");
  // Both rows of the one course have time 0, so no interval of positive length lies between them.
  write_file(dir / "equal_times.tsv", "Time\tA\tB\n0\t1\t2\n0\t2\t3\n");
  write_file(dir / "unknown_tf.txt", "A\nZ\n");
  write_file(dir / "bad_factor.tsv", "regulator\ttarget\tfactor\nA\tB\t-1\n");
  write_file(dir / "input.txt", "not read on the table path\n");
}

// Gives the bare names of the directory's direct entries. A set compares equal whatever order the
// directory is walked in, so two listings can be compared as they are; contents are not looked at.
std::set<std::string> files_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

struct RefusedCase {
  // File names in here are relative, because the program is run with the case's temporary
  // directory handed to run_infer.
  std::vector<std::string> args;  // of grnlp infer
  int status;
  // A null pointer means that the wording is left open: then only the form of the line, the
  // program and the place in the file, is checked.
  const char* message;  // the whole first line of standard error
};

// Every case also asks for an edge list, a matrix and a drawing, none of
// which may appear.
TEST(TableWiring, RefusedRunsSayWhyAndWriteNothing) {
  // clang-format off
  const std::vector<RefusedCase> cases = {
      {{"--time-series", "ts.tsv", "--per-gene"}, 2,
       "grnlp infer: The following argument was not expected: --per-gene"},
      {{"--lambda", "0.1"}, 2, "grnlp infer: give the levels: --expression FILE or --time-series FILE"},
      {{"--samples", "sheet.csv"}, 2, "grnlp infer: give the levels: --expression FILE or --time-series FILE"},
      {{"levels.csv", "0.1"}, 2,
       "grnlp infer: 'levels.csv' is not an option: give the expression matrix as --expression levels.csv (or the "
       "time courses as --time-series levels.csv) and a weight as --lambda X"},
      {{"--expression", "levels.csv", "levels.csv", "0.1"}, 2,
       "grnlp infer: 'levels.csv' is not an option: give the expression matrix as --expression levels.csv (or the "
       "time courses as --time-series levels.csv) and a weight as --lambda X"},
      {{"--expression", "levels.csv", "--names", "names.txt"}, 2,
       "grnlp infer: The following argument was not expected: --names"},
      {{"--time-series", "ts.tsv", "--samples", "sheet.csv"}, 2,
       "grnlp infer: --samples goes with --expression; --time-series needs no sheet"},
      {{"--time-series", "ts.tsv", "--samples-in-rows"}, 2,
       "grnlp infer: --samples-in-rows goes with --expression; --time-series has a row per time point already"},
      {{"--time-series", "ts.tsv", "--expression", "levels.csv"}, 2,
       "grnlp infer: --time-series holds the levels itself: give it or --expression with --samples, not both"},
      {{"--time-series", "ts.tsv", "--lambda", "1", "--lambda-ratio", "0.5"}, 2,
       "grnlp infer: --lambda and --lambda-ratio both set the weight: give one of them"},
      {{"--time-series", "ts.tsv", "--lambda-ratio", "0"}, 2,
       "grnlp infer: --lambda-ratio '0' is not a decimal number in (0, 1]"},
      {{"--time-series", "ts.tsv", "--lambda", "-1"}, 2, "grnlp infer: --lambda '-1' is not a decimal number >= 0"},
      {{"--time-series", "ts.tsv", "--self-term", "as-tf"}, 2,
       "grnlp infer: --self-term 'as-tf' is not penalised, free or excluded"},
      {{"--time-series", "ts.tsv", "--svg", "ts.tsv"}, 2,
       "grnlp infer: --svg ts.tsv names the same file as the time-series table ts.tsv"},
      // The time courses' options with steady states.
      {{"--expression", "levels.csv", "--self-term", "free"}, 2,
       "grnlp infer: --self-term is for time courses: give --time-series, or --expression with --samples"},
      {{"--expression", "levels.csv", "--course-ensemble"}, 2,
       "grnlp infer: --course-ensemble is for time courses: give --time-series, or --expression with --samples"},
      {{"--expression", "levels.csv", "--perturbed-until", "5"}, 2,
       "grnlp infer: --perturbed-until is for time courses: give --time-series, or --expression with --samples"},
      {{"--expression", "levels.csv", "--stability", "3", "--subsample-intervals"}, 2,
       "grnlp infer: --subsample-intervals is for time courses: give --time-series, or --expression with --samples"},
      // Standard input and output: one table each.
      {{"--expression", "-", "--tfs", "-"}, 2,
       "grnlp infer: --expression and --tfs both read standard input (-): give one of them"},
      {{"--time-series", "ts.tsv", "--svg", "-"}, 2,
       "grnlp infer: --svg needs a file name: standard output (-) takes the edge list, the matrix or the dot "
       "drawing"},
      {{"--time-series", "ts.tsv", "--edges-top", "3", "--all-edges"}, 2,
       "grnlp infer: --edges-top and --all-edges both set the edges written: give one of them"},
      {{"--expression", "levels.csv", "--samples-in-rows", "--edges-top", "0"}, 2,
       "grnlp infer: --edges-top '0' is not a whole number >= 1"},
      // The weight path, cross-validation and stability: one way of setting
      // the weights, each setting with its mode, every value in range.
      {{"--time-series", "ts.tsv", "--lambda", "0.1", "--stability", "10"}, 2,
       "grnlp infer: --lambda gives one weight and --stability a path of weights: give one of them"},
      {{"--expression", "levels.csv", "--lambda-ratio", "0.1", "--select", "cv"}, 2,
       "grnlp infer: --lambda-ratio gives one weight and --select a path of weights: give one of them"},
      {{"--time-series", "ts.tsv", "--lambda-ratio", "0.1", "--lambda-path", "5"}, 2,
       "grnlp infer: --lambda-ratio gives one weight and --lambda-path a path of weights: give one of them"},
      {{"--time-series", "ts.tsv", "--select", "cv", "--stability", "10"}, 2,
       "grnlp infer: --select and --stability both choose along the path: give one of them"},
      {{"--time-series", "ts.tsv", "--lambda-min-ratio", "0.1"}, 2,
       "grnlp infer: --lambda-min-ratio goes with --lambda-path, --select or --stability"},
      {{"--time-series", "ts.tsv", "--select", "cv", "--subsample", "0.5"}, 2,
       "grnlp infer: --subsample goes with --stability"},
      {{"--expression", "levels.csv", "--randomize", "0.5"}, 2, "grnlp infer: --randomize goes with --stability"},
      {{"--time-series", "ts.tsv", "--subsample-intervals"}, 2,
       "grnlp infer: --subsample-intervals goes with --stability"},
      {{"--time-series", "ts.tsv", "--lambda-path", "5", "--seed", "3"}, 2,
       "grnlp infer: --seed goes with --select or --stability"},
      {{"--time-series", "ts.tsv", "--lambda-path", "1"}, 2,
       "grnlp infer: --lambda-path '1' is not a whole number >= 2"},
      {{"--time-series", "ts.tsv", "--lambda-path", "5.0"}, 2,
       "grnlp infer: --lambda-path '5.0' is not a whole number >= 2"},
      {{"--expression", "levels.csv", "--lambda-path", "4000000000"}, 2,
       "grnlp infer: --lambda-path '4000000000' is out of range: it must lie in [2, 2147483647]"},
      {{"--time-series", "ts.tsv", "--lambda-path", "99999999999999999999"}, 2,
       "grnlp infer: --lambda-path '99999999999999999999' is out of range: it must lie in [2, 2147483647]"},
      {{"--time-series", "ts.tsv", "--stability", "5", "--lambda-min-ratio", "1"}, 2,
       "grnlp infer: --lambda-min-ratio '1' is not a decimal number in (0, 1)"},
      {{"--time-series", "ts.tsv", "--select", "cv:1"}, 2,
       "grnlp infer: --select 'cv:1' is not cv, cv:K (K >= 2 folds), cv:1se or cv:K:1se"},
      {{"--time-series", "ts.tsv", "--select", "cv:1se:5"}, 2,
       "grnlp infer: --select 'cv:1se:5' is not cv, cv:K (K >= 2 folds), cv:1se or cv:K:1se"},
      {{"--expression", "levels.csv", "--select", "loo"}, 2,
       "grnlp infer: --select 'loo' is not cv, cv:K (K >= 2 folds), cv:1se or cv:K:1se"},
      {{"--time-series", "ts.tsv", "--stability", "0"}, 2, "grnlp infer: --stability '0' is not a whole number >= 1"},
      {{"--time-series", "ts.tsv", "--stability", "+3"}, 2,
       "grnlp infer: --stability '+3' is not a whole number >= 1"},
      {{"--time-series", "ts.tsv", "--stability", "3", "--subsample", "1.5"}, 2,
       "grnlp infer: --subsample '1.5' is not a decimal number in (0, 1]"},
      {{"--expression", "levels.csv", "--stability", "3", "--randomize", "0"}, 2,
       "grnlp infer: --randomize '0' is not a decimal number in (0, 1]"},
      {{"--expression", "levels.csv", "--stability", "3", "--seed", "-1"}, 2,
       "grnlp infer: --seed '-1' is not a whole number >= 0"},
      {{"--time-series", "ts.tsv", "--perturbed-until", "late"}, 2,
       "grnlp infer: --perturbed-until 'late' is not a decimal number or auto"},
      {{"--time-series", "ts.tsv", "--knockout-factors"}, 2,
       "grnlp infer: --knockout-factors goes with --knockouts or --knockdowns"},
      {{"--expression", "levels.csv", "--samples-in-rows", "--perturbation-fit"}, 2,
       "grnlp infer: --perturbation-fit goes with --knockouts or --knockdowns"},
      {{"--time-series", "ts.tsv", "--knockouts", "ko.tsv", "--perturbation-fit"}, 2,
       "grnlp infer: --perturbation-fit fits steady states: not with --time-series"},
      {{"--expression", "levels.csv", "--samples-in-rows", "--knockouts", "ko.tsv", "--perturbation-fit",
        "--stability", "5"}, 2,
       "grnlp infer: --perturbation-fit fits at one weight: not with --stability"},
      {{"--time-series", "ts.tsv", "--course-ensemble"}, 2,
       "grnlp infer: --course-ensemble needs --perturbed-until T or auto (the end of each course's perturbation)"},
      {{"--time-series", "ts.tsv", "--course-ensemble", "--perturbed-until", "2", "--lambda", "0.1"}, 2,
       "grnlp infer: --course-ensemble takes its weight as --lambda-ratio, not --lambda"},
      {{"--time-series", "ts.tsv", "--course-ensemble", "--perturbed-until", "2", "--stability", "5"}, 2,
       "grnlp infer: --course-ensemble ranks by its own readings: not with --stability"},
      // More folds than the study has rows: the model refuses the study.
      {{"--time-series", "ts.tsv", "--select", "cv:9"}, 1,
       "grnlp: cross-validation with 9 folds needs at least as many rows; the study has 8"},
      // Faults of the tables: the reader's place and what is concerned.
      {{"--time-series", "bad_level.tsv"}, 1,
       "grnlp: bad_level.tsv:3:2: the level 'x' is not a finite number (gene 'A', sample '1:2')"},
      {{"--time-series", "equal_times.tsv"}, 1, nullptr},
      // Finite, but its products over the rows would overflow.
      {{"--time-series", "huge_level.tsv", "--intercept"}, 1,
       "grnlp: the level of gene A in sample 1:2 is 1e+308: the fit takes levels, covariate values and slopes of "
       "magnitude at most 1e+150, so that no sum over the rows of their products overflows"},
      {{"--time-series", "ts.tsv", "--tfs", "unknown_tf.txt"}, 1,
       "grnlp: unknown_tf.txt:2:1: the TF 'Z' is not a gene of the expression data ts.tsv"},
      {{"--expression", "levels.csv", "--samples-in-rows", "--samples", "short_sheet.csv"}, 1,
       "grnlp: levels.csv:7:1: the sample 's6' has no row in the sample sheet short_sheet.csv"},
      {{"--expression", "missing.tsv"}, 1, "grnlp: missing.tsv: cannot open the file: No such file or directory"},
      {{"--expression", "levels.csv", "--samples-in-rows", "--penalty-factors", "bad_factor.tsv"}, 1, nullptr},
      {{"--expression", "levels.csv", "--samples-in-rows", "--edges", "no_folder/e.tsv"}, 1,
       "grnlp: cannot create no_folder/e.tsv: No such file or directory"},
  };
  // clang-format on
  for (const RefusedCase& refused : cases) {
    // A new directory for each case keeps a file written by one run from passing as an input of
    // the next.
    TempDir dir;
    write_inputs(dir);
    // Taken after the inputs are written and before the run, so that the comparison at the end
    // sees just what the run added or removed.
    const std::set<std::string> before = files_in(dir.path());
    // A copy is extended, so that refused.args still holds the case as listed for the failure
    // text.
    std::vector<std::string> args = refused.args;
    // The case with no_folder/e.tsv tests the edge list's own path. A second --edges on that
    // command line would make it a different case, so the default is added only where the case
    // names none.
    const bool own_edges = std::find(args.begin(), args.end(), "--edges") != args.end();
    if (!own_edges) args.insert(args.end(), {"--edges", "edges.tsv"});
    args.insert(args.end(), {"--matrix", "matrix.tsv", "--dot", "network.dot"});
    const auto run = run_infer(args, dir.path());
    // Failure texts show the case's own arguments without the output options that are appended to
    // every case.
    std::string shown;
    for (const std::string& arg : refused.args) shown += " " + arg;
    EXPECT_EQ(run.status, refused.status) << shown << "\n" << run.err;
    // Only the first line is pinned, and further lines may follow it. If standard error has no
    // line break, find gives npos and substr takes the whole text, so an empty standard error
    // compares as an empty line.
    const std::string first_line = run.err.substr(0, run.err.find('\n'));
    if (refused.message) {
      EXPECT_EQ(first_line, refused.message) << shown;
    } else {
      // The reader's form: program, then FILE:LINE[:COLUMN]: or FILE:.
      EXPECT_TRUE(std::regex_search(first_line, std::regex("^grnlp: [a-z_/]+\\.(tsv|csv)(:[0-9]+)*: ")))
          << shown << ": " << first_line;
    }
    // The edge list was directed to a file, but a refused run must not fall back on standard
    // output either.
    EXPECT_EQ(run.out, "") << shown;
    // Equality works both ways: a leftover output fails the case, and so does an input that the
    // run removed.
    EXPECT_EQ(files_in(dir.path()), before) << shown;
  }
}

// With no modelling option each mode runs its recommended setting: the edge
// list of the explicit command, byte for byte, and the summary names it.
TEST(TableWiring, NoModellingOptionRunsTheRecommendedSetting) {
  TempDir dir;
  write_inputs(dir);
  // The inputs hold the tables and their layout only. --samples-in-rows describes the file and
  // does not count as a modelling option, so the second input still gets the recommended setting.
  const std::vector<std::string> courses = {"--time-series", "ts.tsv"},
                                 states = {"--expression", "levels.csv", "--samples-in-rows"};
  // The order matters: the options are joined below in this order and looked up word for word in
  // the summary.
  const std::vector<std::string> course_setting = {"--intercept",       "--self-term", "free",
                                                   "--perturbed-until", "auto",        "--course-ensemble"};
  // Each pair is an input with the setting it should get by default. Both pairs must have the same
  // type for the braced list to form, which is why the single --intercept is spelled out as a
  // vector.
  for (const auto& [input, setting] :
       {std::pair{courses, course_setting}, std::pair{states, std::vector<std::string>{"--intercept"}}}) {
    std::vector<std::string> explicit_args = input;
    explicit_args.insert(explicit_args.end(), setting.begin(), setting.end());
    // The same input is run twice, first bare and then with the setting written out, and the two
    // edge lists are compared as text.
    const auto by_default = run_infer(input, dir.path());
    const auto given = run_infer(explicit_args, dir.path());
    ASSERT_EQ(by_default.status, 0) << by_default.err;
    EXPECT_EQ(by_default.out, given.out) << input[0];
    std::string text;
    // Joins the options with single blanks and no leading one, so steady states give just
    // --intercept.
    for (const std::string& option : setting) text += (text.empty() ? "" : " ") + option;
    // The semicolons on both sides are part of the search. They make the setting a complete field
    // of the summary, so an option more or less at either end fails the test.
    EXPECT_NE(by_default.err.find("; the recommended setting (no modelling option given): " + text + ";"),
              std::string::npos)
        << by_default.err;
    // A user who typed the options must not be told that the program chose them, even though the
    // two settings are the same.
    EXPECT_EQ(given.err.find("recommended"), std::string::npos) << given.err;
  }
}

// The rows of an edge list with its score column.
std::vector<std::vector<std::string>> edge_rows(const std::string& text) { return read_tsv(text, 5); }

// Since the four phases add up to the intercept's column of ones, phase 4 equals the intercept
// minus the other three. Leaving out that one column makes the rest independent again; with it the
// fit has no unique solution for the covariates.
TEST(TableWiring, PhasesThatSumToTheInterceptAreReducedAndEveryGeneIsOptimal) {
  // Every course ends before time 500: each phase is its course's
  // indicator, and together they make the intercept's column.
  const fs::path fixture = fs::path(FIXTURES_DIR) / "tables" / "courses_perturbed_past_last_point.tsv";
  // The ensemble and the stability ranking are both run, because each has to report the same
  // reduction and come through with finite numbers.
  for (const char* mode : {"--course-ensemble", "--stability"}) {
    TempDir dir;
    // The mode stands last, so that the 10 appended below for --stability follows it directly and
    // is read as its value.
    std::vector<std::string> args = {"--time-series", fixture.string(),    "--intercept", "--self-term",
                                     "free",          "--perturbed-until", "500",         mode};
    if (std::string(mode) == "--stability") args.insert(args.end(), {"10", "--subsample-intervals"});
    const auto run = run_infer(args, dir.path());
    EXPECT_EQ(run.status, 0) << mode << "\n" << run.err;
    // The notice has to be the first line of standard error, ahead of the summary.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "grnlp: covariate phase 4 is a combination of the intercept, phase 1, phase 2 and phase 3 over the "
              "fitted rows: left out of every fit")
        << mode;
    // A singular fit would show as inf or nan in the number columns. The search covers the whole
    // text, so a gene name holding these letters would trip it as well.
    EXPECT_EQ(run.out.find("inf"), std::string::npos) << mode;
    EXPECT_EQ(run.out.find("nan"), std::string::npos) << mode;
  }
}

// Three runs: the edge list on standard output, the same command with --edges, and a steady-state
// run for its summary. The first run's text is the reference for the second.
TEST(TableWiring, EdgeListGoesToStandardOutputOrToItsFileAndTheSummaryToStandardError) {
  TempDir dir;
  write_inputs(dir);
  // Giving a weight is a modelling choice, so this run does not take the recommended setting and
  // its summary below has no such field.
  const auto to_stdout = run_infer({"--time-series", "ts.tsv", "--lambda-ratio", "0.2"}, dir.path());
  ASSERT_EQ(to_stdout.status, 0) << to_stdout.err;
  const auto rows = edge_rows(to_stdout.out);
  // The header and at least two edges, so that the check of the order compares at least one pair
  // of neighbours.
  ASSERT_GT(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"regulator", "target", "strength", "sign", "score"}));
  // Starts past the header, whose fields are not numbers. A strength of 0.3 must carry +1 and one
  // of -0.3 must carry -1.
  for (std::size_t r = 1; r < rows.size(); ++r) {
    EXPECT_EQ(rows[r][3], std::stod(rows[r][2]) > 0 ? "+1" : "-1");
    // The first edge has only the header above it, and std::stod would throw on the word score.
    if (r > 1) {
      EXPECT_GE(std::stod(rows[r - 1][4]), std::stod(rows[r][4])) << "ranked by score, row " << r;
    }
  }
  // regex_match covers all of standard error, so one extra warning line would fail it. Two courses
  // of five time points give 2 x 4 = 8 intervals, and the edge count is the number of rows without
  // the header.
  EXPECT_TRUE(std::regex_match(
      to_stdout.err,
      std::regex("grnlp: 4 genes, 4 regulators, 2 time courses, 8 intervals; weight 0\\.2 x lambda_max; " +
                 std::to_string(rows.size() - 1) + " edges; [0-9.]+ s\n")))
      << to_stdout.err;
  EXPECT_EQ(files_in(dir.path()).count("TRN.dat"), 0u);

  const auto to_file =
      run_infer({"--time-series", "ts.tsv", "--lambda-ratio", "0.2", "--edges", "edges.tsv"}, dir.path());
  ASSERT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  // Compared as whole texts: the destination may change neither the order nor a digit.
  EXPECT_EQ(read_file(dir / "edges.tsv"), to_stdout.out);

  // With no weight and no modelling option the summary must show both defaults, 0.2 x lambda_max
  // and --intercept. The unit changes too: steady states count samples, here six, where courses
  // count intervals.
  const auto steady = run_infer({"--expression", "levels.csv", "--samples-in-rows"}, dir.path());
  ASSERT_EQ(steady.status, 0) << steady.err;
  EXPECT_TRUE(std::regex_match(steady.err, std::regex("grnlp: 4 genes, 4 regulators, 6 samples; weight 0\\.2 x "
                                                      "lambda_max; the recommended setting \\(no modelling option "
                                                      "given\\): --intercept; [0-9]+ edges; [0-9.]+ s\n")))
      << steady.err;
  // Checked after all three runs, which share the directory, so none of them may have left a file
  // of these fixed names.
  for (const char* fixed : {"TRN.lp", "TRN.out", "TRN.dat"}) EXPECT_EQ(files_in(dir.path()).count(fixed), 0u);
}

// --edges-top N writes the first N rows of the whole list (ties included:
// two genes are copies of two others) and says how many there are; the
// matrix beside it still holds every pair.
TEST(TableWiring, EdgesTopWritesTheFirstRowsOfTheWholeList) {
  TempDir dir;
  // A2 repeats A's column and B2 repeats B's at each of the five time points. A regulator and its
  // copy are thus indistinguishable to the fit, which is what brings about equal scores.
  write_file(dir / "ties.tsv",
             "Time\tA\tB\tC\tA2\tB2\n"
             "0\t1\t2\t3\t1\t2\n1\t1.5\t2.5\t2\t1.5\t2.5\n2\t2.1\t2\t1.5\t2.1\t2\n3\t2.2\t1.1\t1.9\t2.2\t1.1\n"
             "4\t1.8\t1.4\t2.6\t1.8\t1.4\n");
  // Splits at line breaks and counts only lines that end in one. A last line without its break
  // would be missing from the result, and the comparisons below would then notice it.
  const auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      out.push_back(text.substr(at, end - at));
    return out;
  };
  // Both modes go through the same command. --intercept is always given, so the empty mode counts
  // as having a modelling option; without it the program would run its recommended setting, which
  // is itself a course ensemble.
  const auto run = [&](const std::vector<std::string>& mode, const std::vector<std::string>& edges) {
    std::vector<std::string> args = {"--time-series", "ties.tsv", "--intercept", "--matrix", "matrix.tsv"};
    args.insert(args.end(), mode.begin(), mode.end());
    args.insert(args.end(), edges.begin(), edges.end());
    return run_infer(args, dir.path());
  };
  for (const std::vector<std::string>& mode :
       {std::vector<std::string>{}, std::vector<std::string>{"--course-ensemble", "--perturbed-until", "2"}}) {
    // The uncut list of the same mode is the reference. It is made anew for each mode, because the
    // two modes rank differently and have different columns.
    const auto whole = run(mode, {"--all-edges"});
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::vector<std::string> all = lines(whole.out);
    ASSERT_GT(all.size(), 4u);
    const std::size_t listed = all.size() - 1;
    // A cut between two rows of equal score, which only the tie order keeps apart.
    const auto score = [&](std::size_t row) {
      // Steps over four tabs to reach the fifth field, the score. In the plain mode that field
      // ends the line, so find gives npos and substr runs to the end; in the ensemble mode another
      // column follows and the next tab bounds it.
      std::size_t at = 0;
      for (int field = 0; field < 4; ++field) at = all[row].find('\t', at) + 1;
      return all[row].substr(at, all[row].find('\t', at) - at);
    };
    // Finds the first row whose score is written the same as the next one's. 0 can stand for none
    // found because row 0 is the header, and the loop stops at the first hit.
    std::size_t tie = 0;
    for (std::size_t row = 1; row < listed && tie == 0; ++row) tie = score(row) == score(row + 1) ? row : 0;
    ASSERT_GT(tie, 0u) << "the copies give rows of equal score";
    // The cuts cover a single row, a few rows, a cut between two tied rows, and the end from both
    // sides: one fewer than the list holds, exactly all, and one more than there are.
    for (const std::size_t top : {std::size_t{1}, std::size_t{3}, tie, listed - 1, listed, listed + 1}) {
      const auto first = run(mode, {"--edges-top", std::to_string(top)});
      ASSERT_EQ(first.status, 0) << first.err;
      // Asking for more than there are yields the whole list and is no error.
      const std::size_t rows = std::min(top, listed);
      // The extra 1 is the header, which a cut list keeps: a top of 3 gives four lines. Equality
      // with the start of the whole list also shows that ties fall in the same order in both runs.
      EXPECT_EQ(lines(first.out), std::vector<std::string>(all.begin(), all.begin() + 1 + rows)) << "top " << top;
      // Only a real cut is worded as one. With 12 edges, a top of 11 says "the first 11 of 12
      // edges" while 12 and 13 both say "12 edges".
      const std::string count = top < listed
                                    ? "the first " + std::to_string(top) + " of " + std::to_string(listed) + " edges; "
                                    : std::to_string(listed) + " edges; ";
      EXPECT_NE(first.err.find(count), std::string::npos) << first.err;
      // The header and one row for each of the five genes, whatever the cut.
      EXPECT_EQ(lines(read_file(dir / "matrix.tsv")).size(), 6u) << "every target's row";
    }
  }
}

// The matrix holds every pair, the edge list's strengths where there is an
// edge and 0 elsewhere; a threshold removes the same pairs from both.
TEST(TableWiring, MatrixAndThresholdAgreeWithTheEdgeList) {
  TempDir dir;
  write_inputs(dir);
  // Threshold 0 keeps every non-zero strength and serves as the base case; 0.3 has to remove
  // weaker pairs from the matrix and the list alike.
  for (const char* threshold : {"0", "0.3"}) {
    const auto run = run_infer({"--expression", "levels.csv", "--samples-in-rows", "--intercept", "--lambda", "0.05",
                                "--threshold", threshold, "--matrix", "matrix.tsv"},
                               dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto edges = edge_rows(run.out);
    // Five columns: the target's name and one for each of the four genes as regulator.
    const auto matrix = read_tsv(read_file(dir / "matrix.tsv"), 5);
    ASSERT_EQ(matrix.size(), 5u);
    EXPECT_EQ(matrix[0], (std::vector<std::string>{"target", "A", "B", "C", "D"}));
    std::size_t non_zero = 0;
    for (std::size_t row = 1; row < matrix.size(); ++row) {
      for (std::size_t column = 1; column < 5; ++column) {
        const std::string& cell = matrix[row][column];
        // An absent pair is written as the bare text 0, so it can be told apart before any
        // conversion to a number.
        if (cell == "0") continue;
        ++non_zero;
        // The bound is strict: a strength equal to the threshold is not kept.
        EXPECT_GT(std::fabs(std::stod(cell)), std::stod(threshold));
        // The two outputs are turned against each other. A matrix row is a target and its columns
        // are regulators, while an edge names the regulator first, so the cell in row B and column
        // A belongs to the edge A -> B.
        const auto edge = std::find_if(edges.begin() + 1, edges.end(), [&](const std::vector<std::string>& e) {
          return e[0] == matrix[0][column] && e[1] == matrix[row][0];
        });
        // Stops the test here, because the next line dereferences the iterator.
        ASSERT_NE(edge, edges.end()) << matrix[0][column] << " -> " << matrix[row][0];
        // Compared as text, so both outputs must print a strength with the same digits.
        EXPECT_EQ((*edge)[2], cell);
      }
      // Rows and columns list the genes in the same order and column 0 holds the names, so equal
      // indices meet on a gene with itself.
      EXPECT_EQ(matrix[row][row], "0") << "a gene never explains itself in a steady state";
    }
    // The loop showed that each non-zero cell has its edge. Equal counts add the other direction,
    // that no edge is listed whose cell is 0.
    EXPECT_EQ(non_zero, edges.size() - 1) << "threshold " << threshold;
  }
}

}  // namespace

namespace {

// A cascade A -> B -> C with a bystander D: knocking A out lowers B and,
// through B, C; knocking B out lowers C. With the knockouts the edge list is
// ranked by the evidence and the fit together, carries each pair's knockout
// evidence, and ranks the direct edges above the indirect A -> C.
void write_cascade(const TempDir& dir) {
  write_file(dir / "ts.tsv", kTimeSeries);
  // Row i is the sample with gene i knocked out, hence the zeros on the diagonal. Against the wild
  // type, losing A takes B from 2.0 to 0.4 and C from 2.5 to 0.9, a fall of 1.6 in both, so the
  // size of the fall alone does not tell the direct edge from the indirect one. Losing D moves the
  // others by 0.1 at most.
  write_file(dir / "ko.tsv",
             "A\tB\tC\tD\n"
             "0\t0.4\t0.9\t1.6\n"
             "1.5\t0\t0.4\t1.5\n"
             "1.5\t1.9\t0\t1.6\n"
             "1.4\t2.0\t2.4\t0\n");
  // The reference level of each gene, in the same column order as the knockouts.
  write_file(dir / "wt.tsv", "A\tB\tC\tD\n1.5\t2.0\t2.5\t1.6\n");
}

TEST(TableWiring, KnockoutsRankTheDirectEdgesFirst) {
  TempDir dir;
  write_cascade(dir);
  const auto run =
      run_infer({"--time-series", "ts.tsv", "--knockouts", "ko.tsv", "--wildtype", "wt.tsv", "--lambda-ratio", "0.2"},
                dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // Six columns now: the knockout evidence comes after the score.
  const auto rows = read_tsv(run.out, 6);
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"regulator", "target", "strength", "sign", "score", "knockout"}));
  // Gives the row number, so smaller is better. A pair that is not listed gets rows.size(), behind
  // every listed one: an absent A -> C satisfies the comparisons below, but an absent direct edge
  // fails them.
  auto rank_of = [&rows](const std::string& regulator, const std::string& target) {
    for (std::size_t r = 1; r < rows.size(); ++r)
      if (rows[r][0] == regulator && rows[r][1] == target) return r;
    return rows.size();
  };
  EXPECT_LT(rank_of("A", "B"), rank_of("A", "C")) << run.out;
  EXPECT_LT(rank_of("B", "C"), rank_of("A", "C")) << run.out;
  // A pair listed for its evidence alone has no strength; its sign is the
  // knockout's direction: knocking A out lowers B, knocking B out lowers C.
  for (const auto& [regulator, target] : {std::pair{"A", "B"}, std::pair{"B", "C"}}) {
    const std::size_t r = rank_of(regulator, target);
    // Rules out the value for a missing pair before it is used as an index.
    ASSERT_LT(r, rows.size()) << run.out;
    // Where the fit gave a strength, the sign is the fit's own and is not checked here.
    if (rows[r][2] == "0") {
      EXPECT_EQ(rows[r][3], "+1") << regulator << " -> " << target << "\n" << run.out;
    }
  }
}

// Stability ranking with the knockouts: the path's columns, then each pair's
// evidence, the same as the plain fit's, and every pair with evidence listed.
TEST(TableWiring, KnockoutsWithStabilityFollowThePathsColumns) {
  TempDir dir;
  write_cascade(dir);
  // The weight has to stay the last two entries. The stability run is built from this list without
  // them, since a single weight and a path of weights exclude each other.
  const std::vector<std::string> tables = {"--time-series", "ts.tsv", "--knockouts",    "ko.tsv",
                                           "--wildtype",    "wt.tsv", "--lambda-ratio", "0.2"};
  std::vector<std::string> args(tables.begin(), tables.end() - 2);
  args.insert(args.end(), {"--stability", "20", "--subsample-intervals"});
  const auto plain = run_infer(tables, dir.path());
  const auto stability = run_infer(args, dir.path());
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(stability.status, 0) << stability.err;
  const auto plain_rows = read_tsv(plain.out, 6);
  // Two columns more than the plain run, entry_ratio and stability, placed before the evidence.
  // This moves knockout from index 5 to index 7.
  const auto rows = read_tsv(stability.out, 8);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"regulator", "target", "strength", "sign", "score", "entry_ratio",
                                               "stability", "knockout"}));
  std::size_t with_evidence = 0;
  for (std::size_t p = 1; p < plain_rows.size(); ++p) {
    // A 0 marks a pair that is listed for its fit alone. The stability run need not list such a
    // pair, so it is passed over.
    if (plain_rows[p][5] == "0") continue;
    ++with_evidence;
    const auto row = std::find_if(rows.begin() + 1, rows.end(), [&](const std::vector<std::string>& r) {
      return r[0] == plain_rows[p][0] && r[1] == plain_rows[p][1];
    });
    ASSERT_NE(row, rows.end()) << plain_rows[p][0] << " -> " << plain_rows[p][1] << "\n" << stability.out;
    // Compared as text: the evidence comes from the knockout tables, so the way the weight is
    // chosen must not change a digit of it.
    EXPECT_EQ((*row)[7], plain_rows[p][5]) << plain_rows[p][0] << " -> " << plain_rows[p][1];
  }
  // Keeps the loop from passing because it had nothing to compare: at least three pairs must have
  // carried evidence.
  EXPECT_GT(with_evidence, 2u);
}

// --knockout-factors: the evidence's penalty factors enter the study, times
// a factor the study lists already for the same pair; the run's ranking and
// its knockout column stay those of the evidence and the guided fit.
TEST(TableWiring, KnockoutFactorsGuideTheFit) {
  TempDir dir;
  write_cascade(dir);
  // A -> B is a pair that the knockouts mark too, so its listed 2 must be multiplied by the
  // evidence's factor.
  write_file(dir / "factors.tsv", "regulator\ttarget\tfactor\nA\tB\t2\nD\tA\t3\n");
  tables::StudyFiles files;
  files.time_series = (dir / "ts.tsv").string();
  files.knockouts = (dir / "ko.tsv").string();
  files.wildtype = (dir / "wt.tsv").string();
  files.penalty_factors = (dir / "factors.tsv").string();
  model::StudyData study = tables::load_study(files);
  // Taken before the study is guided, since the next step changes study.penalty_factors in place
  // and the evidence's own share could not be read from it afterwards.
  const std::vector<model::PenaltyFactor> evidence_factors =
      evidence::penalty_factors(evidence::perturbation_evidence(study).evidence);
  ASSERT_FALSE(evidence_factors.empty());
  inference::guide_by_perturbations(study);
  // A pair without an entry has factor 1, the neutral value, so lists that leave out different
  // pairs can still be compared pair by pair.
  auto factor_of = [](const std::vector<model::PenaltyFactor>& factors, std::size_t regulator, std::size_t target) {
    for (const model::PenaltyFactor& f : factors)
      if (f.regulator == regulator && f.target == target) return f.factor;
    return 1.0;
  };
  // Genes A..D are 0..3.
  for (std::size_t r = 0; r < 4; ++r) {
    for (std::size_t t = 0; t < 4; ++t) {
      // The two factors of factors.tsv by gene index: A -> B is (0, 1) and D -> A is (3, 0).
      const double listed = (r == 0 && t == 1) ? 2.0 : (r == 3 && t == 0) ? 3.0 : 1.0;
      // If the evidence gave A -> B a factor of 0.25, the guided study would have to hold 2 x 0.25
      // = 0.5. Exact equality is fair, because each expected value is a single product.
      EXPECT_EQ(factor_of(study.penalty_factors, r, t), listed * factor_of(evidence_factors, r, t)) << r << " -> " << t;
    }
  }
  EXPECT_LT(factor_of(evidence_factors, 0, 1), 1.0) << "A -> B stands out in the knockouts";

  // Through the program, at a weight where the penalties decide A's fit: D's
  // knockout moves A far, so D -> A's penalty falls and A's fit changes; the
  // run equals one given the guided factors as a file.
  write_file(dir / "ko_d.tsv", "A\tB\tC\tD\n0\t0.4\t0.9\t1.6\n1.5\t0\t0.4\t1.5\n1.5\t1.9\t0\t1.6\n0.2\t2.0\t2.4\t0\n");
  // Only the knockouts are exchanged; the courses and the wild type stay. In the new table D's
  // knockout takes A from 1.5 to 0.2, where it was 1.4 before.
  files.knockouts = (dir / "ko_d.tsv").string();
  // Without the listed factors the guided ones come from the evidence alone, as in the program run
  // below, which is given no factor file.
  files.penalty_factors.reset();
  // Loaded afresh, because the first study already carries its own guided factors.
  model::StudyData guided_study = tables::load_study(files);
  inference::guide_by_perturbations(guided_study);
  std::string factor_table = "regulator\ttarget\tfactor\n";
  for (const model::PenaltyFactor& f : guided_study.penalty_factors) {
    char factor[32];
    // 17 significant digits bring a double back exactly when it is read again. Fewer could shift a
    // penalty slightly, and the two edge lists are compared byte for byte. The longest such text
    // has 24 characters, so 32 are enough.
    std::snprintf(factor, sizeof factor, "%.17g", f.factor);
    // The study holds gene indices, while the table must name the genes.
    factor_table +=
        guided_study.levels.genes[f.regulator] + "\t" + guided_study.levels.genes[f.target] + "\t" + factor + "\n";
  }
  write_file(dir / "guided.tsv", factor_table);
  const std::vector<std::string> tables = {"--time-series", "ts.tsv", "--knockouts",    "ko_d.tsv",
                                           "--wildtype",    "wt.tsv", "--lambda-ratio", "0.4"};
  // Both runs keep the knockout tables, so the ranking and the knockout column rest on the same
  // evidence. They differ only in where the penalty factors come from.
  std::vector<std::string> guided_args = tables, file_args = tables;
  guided_args.push_back("--knockout-factors");
  file_args.insert(file_args.end(), {"--penalty-factors", "guided.tsv"});
  const auto plain = run_infer(tables, dir.path());
  const auto guided = run_infer(guided_args, dir.path());
  const auto from_file = run_infer(file_args, dir.path());
  ASSERT_EQ(guided.status, 0) << guided.err;
  // Without this the equality below would prove little: factors without any effect would also give
  // the same list from both sources.
  EXPECT_NE(guided.out, plain.out) << "the factors change the fit";
  EXPECT_EQ(guided.out, from_file.out);
}

// --perturbation-fit: the strengths of the departures' fit, each pair's
// ensemble score a column beside the ranking with the knockout evidence;
// the matrix's own samples give the genes alone.
TEST(TableWiring, PerturbationFitRanksTheDeparturesEnsembleWithTheEvidence) {
  TempDir dir;
  write_cascade(dir);
  // Row i again belongs to gene i, but its level is only lowered, as A from 1.5 to 0.7, and the
  // other genes move less than in the knockouts.
  write_file(dir / "kd.tsv",
             "A\tB\tC\tD\n0.7\t1.2\t1.7\t1.6\n1.5\t1.0\t1.5\t1.6\n1.5\t2.0\t1.2\t1.6\n1.5\t2.0\t2.5\t0.8\n");
  // The same genes in the same order with quite different levels, used in place of the matrix and
  // not as the wild type.
  write_file(dir / "other_wt.tsv", "A\tB\tC\tD\n9\t1\t7\t3\n");
  const std::vector<std::string> tables = {"--knockouts", "ko.tsv", "--knockdowns",      "kd.tsv",
                                           "--wildtype",  "wt.tsv", "--samples-in-rows", "--perturbation-fit"};
  // The two commands differ in the --expression file alone. The wild type for the departures is
  // wt.tsv in both.
  std::vector<std::string> args = {"--expression", "wt.tsv"}, other = {"--expression", "other_wt.tsv"};
  args.insert(args.end(), tables.begin(), tables.end());
  other.insert(other.end(), tables.begin(), tables.end());
  const auto run = run_infer(args, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // Equal output shows that the levels of the --expression matrix do not enter the result.
  EXPECT_EQ(run_infer(other, dir.path()).out, run.out);
  const auto rows = read_tsv(run.out, 7);
  ASSERT_EQ(rows[0],
            (std::vector<std::string>{"regulator", "target", "strength", "sign", "score", "ensemble", "knockout"}));

  // The same tables are loaded directly and the ensemble is computed through the library, to be
  // set against the column that the program writes.
  tables::StudyFiles files;
  files.expression = (dir / "wt.tsv").string();
  files.samples_in_rows = true;
  files.knockouts = (dir / "ko.tsv").string();
  files.knockdowns = (dir / "kd.tsv").string();
  files.wildtype = (dir / "wt.tsv").string();
  const model::StudyData study = tables::load_study(files);
  model::FitOptions options;
  // The command line gives no weight, so this must equal the ratio that the program takes by
  // itself. If that default changes, this value has to follow.
  options.lambda_ratio = 0.2;
  const evidence::PairScores ensemble = inference::departure_ensemble(inference::departure_study(study), options);
  // Turns a gene name from the output into its index in the study, which is what the scores are
  // addressed by. An unknown name would give the number of genes, one past the last valid index.
  const auto gene = [&study](const std::string& name) {
    return static_cast<std::size_t>(std::find(study.levels.genes.begin(), study.levels.genes.end(), name) -
                                    study.levels.genes.begin());
  };
  // At least one edge, so that the loop has something to compare.
  ASSERT_GT(rows.size(), 1u);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    // The scores are addressed as regulator, then target, in the same order as the first two
    // columns. The comparison allows a few units in the last place.
    EXPECT_DOUBLE_EQ(std::stod(rows[r][5]), ensemble.at(gene(rows[r][0]), gene(rows[r][1])))
        << rows[r][0] << " -> " << rows[r][1];
  }
}

// --course-ensemble: every pair listed, ranked by the ensemble's score of
// the courses (the score column, and the ensemble column beside it), with
// the strengths of the fit that has the phase covariates.
TEST(TableWiring, CourseEnsembleRanksEveryPairByItsScore) {
  TempDir dir;
  write_inputs(dir);
  const auto run =
      run_infer({"--time-series", "ts.tsv", "--course-ensemble", "--perturbed-until", "2", "--intercept"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = read_tsv(run.out, 6);
  ASSERT_EQ(rows[0], (std::vector<std::string>{"regulator", "target", "strength", "sign", "score", "ensemble"}));

  tables::StudyFiles files;
  files.time_series = (dir / "ts.tsv").string();
  const model::StudyData study = tables::load_study(files);
  evidence::CourseEnsembleOptions options;
  // Must be the same end of the perturbation as on the command line above; the other options keep
  // their defaults on both sides.
  options.perturbed_until = 2;
  const evidence::PairScores ensemble = evidence::course_ensemble(study, options);
  const auto gene = [&study](const std::string& name) {
    return static_cast<std::size_t>(std::find(study.levels.genes.begin(), study.levels.genes.end(), name) -
                                    study.levels.genes.begin());
  };
  std::size_t listed = 0;
  // Starts above any finite score, so the first row passes the check of the order without a case
  // of its own.
  double previous = INFINITY;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const double score = std::stod(rows[r][4]);
    // Both columns show the same number in this mode, so their texts have to be identical.
    EXPECT_EQ(rows[r][4], rows[r][5]);
    EXPECT_LE(score, previous) << "row " << r;
    previous = score;
    EXPECT_DOUBLE_EQ(score, ensemble.at(gene(rows[r][0]), gene(rows[r][1]))) << rows[r][0] << " -> " << rows[r][1];
    ++listed;
  }
  std::size_t scored = 0;
  // Counts the pairs that ought to be listed: two different genes with a score above 0, at most 4
  // x 3 = 12. The loop over the rows cannot notice a pair that is missing from the output; this
  // count does.
  for (std::size_t r = 0; r < 4; ++r)
    for (std::size_t t = 0; t < 4; ++t) scored += !ensemble.is_self(r, t) && ensemble.at(r, t) > 0;
  EXPECT_EQ(listed, scored);
}

}  // namespace
