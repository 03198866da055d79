// quarn's gene-by-gene run against the whole-study run: the same report and
// TRN.dat where both accept their single-precision solves, an optimum that
// agrees with the whole study's and with glpsol's, and results that do not
// depend on the number of threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/thread_budget.hpp"
#include "driver/example_file.hpp"
#include "driver/generated_study.hpp"
#include "driver/in_process_run.hpp"
#include "quarn/driver/quarn_run.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using generated::StudyRecipe;
using generated::Units;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Runs quarn inside the test process, once over the whole study and once gene by gene, and
// compares what the two runs leave behind. Each run goes through run_quarn_in_process, which
// writes input.txt into a temporary directory, captures the console and returns the output files'
// text in a QuarnRun. The tests take their inputs from hand-built fixtures, from random studies or
// from many_gene_study, and glpsol_minimum supplies an optimum found by another solver. Strengths
// are compared byte for byte only where neither run printed the notice below; otherwise only the
// leading lines and the optimum must agree.
constexpr char kResolveNotice[] = "solved again in double precision";

struct QuarnRun {
  in_process::Captured console;
  std::string network_file;
  std::string edge_list;
  std::vector<std::string> lines;

  // The fifth report line reads "  Maximum of E.F. =" and then the value. The caption takes 19
  // characters, so offset 20 lands in the blanks before the number, which strtod skips. The at()
  // throws if the run stopped before printing that line.
  double optimum() const { return std::strtod(lines.at(4).c_str() + 20, nullptr); }
  bool resolved() const { return console.err.find(kResolveNotice) != std::string::npos; }
  // The network blocks, from line 6 on.
  std::string blocks() const {
    std::string text;
    for (std::size_t n = 5; n < lines.size(); ++n) text += lines[n] + "\n";
    return text;
  }
};

// threads 0 runs the whole-study mode (on the cores' budget); otherwise the
// per-gene mode on a budget of `threads`. The edge list is asked for when
// `edges` is set.
QuarnRun run_quarn_in_process(const std::string& input_txt, int threads, bool edges = false) {
  TempDir dir;
  write_file(dir / "input.txt", input_txt);
  netexport::ExportRequest exports;
  if (edges) exports.edges_file = "edges.tsv";
  QuarnRun run;
  run.console = in_process::run_in(dir.path(), [&] {
    // The budget outlives the run, so it is saved and put back; otherwise a later whole-study run
    // would inherit this run's thread count.
    const unsigned saved = common::thread_budget();
    if (threads > 0) common::set_thread_budget(static_cast<unsigned>(threads));
    const int status =
        quarn::run_quarn(threads == 0 ? quarn::SolveStrategy::blocks : quarn::SolveStrategy::per_gene, exports);
    common::set_thread_budget(saved);
    return status;
  });
  // A file that was not written leaves its string empty, which lets a test check for its absence
  // without an error here.
  if (fs::exists(dir / "TRN.dat")) run.network_file = read_file(dir / "TRN.dat");
  if (fs::exists(dir / "edges.tsv")) run.edge_list = read_file(dir / "edges.tsv");
  std::istringstream in(run.console.out);
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  return run;
}

// Solves the LP text with glpsol and reads the objective from the "s bas" line of its solution
// file: row count, column count, two status fields, then the objective value.
double glpsol_minimum(const std::string& lp) {
  TempDir dir;
  write_file(dir / "model.lp", lp);
  const auto run = testing_support::run_program("/usr/bin/glpsol", {"--lp", "model.lp", "-w", "model.sol"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::istringstream sol(read_file(dir / "model.sol"));
  for (std::string line; std::getline(sol, line);) {
    // rfind with position 0 looks only at the start of the line, so this is a prefix test.
    if (line.rfind("s bas", 0) != 0) continue;
    std::istringstream fields(line.substr(5));
    int rows = 0, cols = 0;
    std::string primal, dual;
    double objective = NAN;
    fields >> rows >> cols >> primal >> dual >> objective;
    return objective;
  }
  ADD_FAILURE() << "no solution line in glpsol's file";
  // NaN is within no tolerance of anything, so a caller's EXPECT_NEAR fails as well.
  return NAN;
}

TEST(PerGeneRun, HandBuiltReportsByteForByte) {
  for (const char* name : {"documented_example", "end_right_after_names", "seven_tfs_with_overflowing_strength"}) {
    SCOPED_TRACE(name);
    const fs::path fixture = fs::path(FIXTURES_DIR) / "driver" / name;
    const QuarnRun run = run_quarn_in_process(read_file(fixture / "input.txt"), 2);
    EXPECT_EQ(run.console.status, 0);
    EXPECT_EQ(run.console.out, read_file(fixture / "stdout.txt"));
    // The re-solve notice goes to this stream, so an empty one also shows that no gene was solved
    // twice.
    EXPECT_EQ(run.console.err, "");
    EXPECT_EQ(run.network_file, read_file(fixture / "TRN.dat"));
  }
}

// On every generated study both modes print the same counts and outcome and
// an optimum that agrees with glpsol's (a gene re-solved in double precision
// included); where neither mode re-solved, the strengths are the same to the
// byte.
TEST(PerGeneRun, SameNetworkAsTheWholeStudy) {
  int compared = 0;
  int per_gene_resolved = 0;
  // Two unit scales, two penalty weights and twelve seeds give 48 studies.
  for (Units units : {Units::small, Units::natural}) {
    for (double lambda : {0.1, 1.0}) {
      for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        const StudyRecipe recipe{seed, units, lambda};
        SCOPED_TRACE("seed " + std::to_string(seed) + (units == Units::natural ? ", natural" : ", small") +
                     " units, lambda " + std::to_string(lambda));
        const auto study = generated::generate_study(recipe);
        const QuarnRun whole = run_quarn_in_process(study.input_txt, 0);
        const QuarnRun per_gene = run_quarn_in_process(study.input_txt, 3);
        ASSERT_EQ(whole.console.status, 0) << whole.console.err;
        ASSERT_EQ(per_gene.console.status, 0) << per_gene.console.err;
        // The loop below indexes without a bounds check, and optimum() needs the fifth line.
        ASSERT_GE(per_gene.lines.size(), 5u);
        for (std::size_t n = 0; n < 4; ++n) EXPECT_EQ(per_gene.lines[n], whole.lines[n]) << "line " << n + 1;

        const double minimum = glpsol_minimum(study.lp);
        // Relative for large optima and absolute below 1: a minimum of 40 allows 0.002, one of 0.2
        // allows 0.00005.
        const double tolerance = 5e-5 * std::max(1.0, std::fabs(minimum));
        // The LP text is a minimisation and the report prints a maximum, hence the changed sign.
        EXPECT_NEAR(per_gene.optimum(), -minimum, tolerance);
        EXPECT_NEAR(per_gene.optimum(), whole.optimum(), tolerance);

        if (per_gene.resolved()) {
          ++per_gene_resolved;
          EXPECT_NE(per_gene.console.err.find("quarn: gene "), std::string::npos) << per_gene.console.err;
        }
        // Strengths from a double-precision solve can differ in their last printed digits from
        // single-precision ones, so such a study counts for the optimum only.
        if (whole.resolved() || per_gene.resolved()) continue;
        ++compared;
        EXPECT_EQ(per_gene.blocks(), whole.blocks());
        EXPECT_EQ(per_gene.network_file, whole.network_file);
      }
    }
  }
  // Guards against an empty success: if nearly every study were solved again, the byte comparison
  // above would hardly run. At least half of the 48 must reach it.
  EXPECT_GE(compared, 24);
  // The gene-by-gene re-solve was taken and still gave glpsol's optimum.
  EXPECT_GT(per_gene_resolved, 0);
}

// A study of many genes in small units: `genes` genes, 5 TFs, two data sets
// of 12 time points, each gene driven by one or two TFs plus noise.
std::string many_gene_study(int genes, std::uint32_t seed) {
  // The study depends on the seed and on the order of the draws, so moving or adding a call to
  // uniform changes every value after it.
  std::mt19937 rng(seed);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  const int tfs = 5;
  const int points = 12;
  std::string in = "w\n0.1\nl\n0\nc\n2\ng\n" + std::to_string(genes) + "\nnames\n";
  for (int i = 1; i <= genes; ++i) in += "g" + std::to_string(i) + "\n";
  in += "tfs\n" + std::to_string(tfs) + "\nnames\n";
  for (int j = 1; j <= tfs; ++j) in += "t" + std::to_string(j) + "\n";
  char field[32];
  auto row = [&](const std::vector<double>& values) {
    for (double v : values) {
      std::snprintf(field, sizeof field, " %.5f", v);
      in += field;
    }
    in += "\n";
  };
  for (int set = 1; set <= 2; ++set) {
    std::vector<std::vector<double>> tf(tfs, std::vector<double>(points));
    for (auto& levels : tf) {
      double level = uniform(0.1, 0.8);
      // Each TF level is a random walk that cannot fall below 0.02. The comma stores the present
      // level before it advances.
      for (double& v : levels) v = level, level = std::max(0.02, level + uniform(-0.15, 0.15));
    }
    in += "set\nc\nc\n" + std::to_string(genes) + " " + std::to_string(points) + "\ntimes\n";
    for (int t = 0; t < points; ++t) in += std::to_string(t) + (t + 1 < points ? " " : "\n");
    in += "s\n0\ngenes\n";
    for (int i = 0; i < genes; ++i) {
      // For i = 1 this gives TFs 1 and 0. For i = 7 both come out as 2, and the two strengths then
      // add up on one TF.
      const int a = i % tfs, b = (i * 7 + 3) % tfs;
      // Even-numbered genes get no second strength and make no draw for it.
      const double sa = uniform(-1, 1), sb = i % 2 ? uniform(-1, 1) : 0.0;
      std::vector<double> levels(points);
      double level = uniform(0.2, 1.0);
      for (int t = 0; t < points; ++t) {
        levels[t] = level;
        // Time points are one unit apart, so the step to the next point is the slope itself:
        // strengths times the TF levels at this point, plus noise of at most 0.02.
        level += sa * tf[a][t] + sb * tf[b][t] + uniform(-0.02, 0.02);
      }
      row(levels);
    }
    in += "tfs\n";
    // The file lists the TF rows after the gene rows, but they had to be drawn first because the
    // gene levels are built from them.
    for (const auto& levels : tf) row(levels);
  }
  return in + "END\n";
}

TEST(PerGeneRun, SameNetworkForManyGenes) {
  const std::string input = many_gene_study(24, 5);
  const QuarnRun whole = run_quarn_in_process(input, 0, true);
  const QuarnRun per_gene = run_quarn_in_process(input, 4, true);
  ASSERT_EQ(whole.console.status, 0) << whole.console.err;
  ASSERT_EQ(per_gene.console.status, 0) << per_gene.console.err;
  // The byte comparisons below hold only if both runs kept their single-precision results, so a
  // re-solve ends the test here.
  ASSERT_FALSE(whole.resolved() || per_gene.resolved()) << whole.console.err << per_gene.console.err;
  for (std::size_t n = 0; n < 4; ++n) EXPECT_EQ(per_gene.lines.at(n), whole.lines.at(n)) << "line " << n + 1;
  EXPECT_NEAR(per_gene.optimum(), whole.optimum(), 5e-5 * std::max(1.0, std::fabs(whole.optimum())));
  EXPECT_EQ(per_gene.blocks(), whole.blocks());
  EXPECT_EQ(per_gene.network_file, whole.network_file);
  // Two missing edge lists would compare equal, so one must be shown to have content.
  EXPECT_NE(per_gene.edge_list, "");
  EXPECT_EQ(per_gene.edge_list, whole.edge_list);
}

TEST(PerGeneRun, ThreadCountChangesNothing) {
  // Seed 4 re-solves one gene in double precision.
  for (std::uint32_t seed : {4u, 7u}) {
    const auto study = generated::generate_study({seed, Units::natural, 0.1});
    // The run on a budget of one thread is the reference for the larger budgets.
    const QuarnRun one = run_quarn_in_process(study.input_txt, 1);
    for (int threads : {2, 4, 64}) {
      const QuarnRun many = run_quarn_in_process(study.input_txt, threads);
      EXPECT_EQ(many.console.status, one.console.status) << threads << " threads";
      EXPECT_EQ(many.console.out, one.console.out) << threads << " threads";
      // Messages are compared too, so their order must not depend on which thread finishes first.
      EXPECT_EQ(many.console.err, one.console.err) << threads << " threads";
      EXPECT_EQ(many.network_file, one.network_file) << threads << " threads";
    }
  }
}

TEST(PerGeneRun, NegativePenaltyWeightIsUnbounded) {
  const QuarnRun run = run_quarn_in_process(example_file::with({{2, "-0.5"}}), 2);
  EXPECT_EQ(run.console.status, 3);
  // The first three report lines take 25 + 13 + 13 = 51 characters. The third is the outcome, 1
  // here; the values after it are left unchecked.
  EXPECT_EQ(run.console.out.substr(0, 51), "          12           4\n          12\n           1\n");
  EXPECT_NE(run.console.err.find("not a solution"), std::string::npos) << run.console.err;
  EXPECT_EQ(run.network_file.size(), 54u);
}

TEST(PerGeneRun, InputFaultStopsBeforeAnythingIsPrinted) {
  const QuarnRun run = run_quarn_in_process(example_file::with({{8, "x"}}), 2);
  EXPECT_EQ(run.console.status, 1);
  EXPECT_EQ(run.console.out, "");
  EXPECT_NE(run.console.err.find("input.txt: line 8"), std::string::npos) << run.console.err;
  EXPECT_EQ(run.network_file, "");
}

}  // namespace
