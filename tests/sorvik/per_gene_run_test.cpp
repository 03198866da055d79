// sorvik's gene-by-gene run against the whole-model run and glpsol: the same
// network where the optimum is unique, the optimum of the whole model, gene
// models that are the whole model's text restricted to a gene, and faults
// that name the gene and leave no scratch directory behind.
#include "sorvik/per_gene_run.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/thread_budget.hpp"
#include "driver/in_process_run.hpp"
#include "sorvik/command_line.hpp"
#include "sorvik/failure.hpp"
#include "sorvik/lp_model_writer.hpp"
#include "sorvik_program.hpp"

namespace {

namespace fs = std::filesystem;
using sorvik_test::Problem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// The entry point as the program runs it, on the command line
// `sorvik [options] data.txt weight`: a Failure becomes its message on
// standard error and its exit status.
in_process::Captured run_per_gene(const TempDir& dir, const std::string& weight, unsigned threads,
                                  std::vector<std::string> options = {}) {
  options.insert(options.begin(), "sorvik");
  options.push_back("data.txt");
  options.push_back(weight);
  std::vector<const char*> argv;
  for (const std::string& word : options) argv.push_back(word.c_str());
  return in_process::run_in(dir.path(), [&] {
    try {
      const auto command_line = sorvik::parse_command_line(static_cast<int>(argv.size()), argv.data());
      const unsigned saved = common::thread_budget();
      common::set_thread_budget(threads);
      const int status = sorvik::run_sorvik_per_gene(command_line);
      common::set_thread_budget(saved);
      return status;
    } catch (const sorvik::Failure& failure) {
      std::fflush(stdout);
      std::fprintf(stderr, "sorvik: %s\n", failure.what());
      return failure.exit_status();
    }
  });
}

// The names in `dir` that begin like the run's scratch directory.
std::vector<std::string> scratch_left(const TempDir& dir) {
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("TRN.genes.", 0) == 0) left.push_back(name);
  }
  return left;
}

// PATH with `bin` in front, for the time the object lives.
class SolverOnPath {
 public:
  SolverOnPath(const TempDir& bin, const std::string& script) : old_(std::getenv("PATH")) {
    write_file(bin / "glpsol", script);
    fs::permissions(bin / "glpsol", fs::perms::owner_all);
    setenv("PATH", (bin.path().string() + ":" + old_).c_str(), 1);
  }
  ~SolverOnPath() { setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};

TEST(SorvikPerGene, GeneModelIsTheWholeModelRestrictedToTheGene) {
  const sorvik::ExpressionData data{{2, 2, 3}, {1.5, 0, -2, 0.25, 1, 3}, {1, -0.5, 2, 0, 3, -1}};
  TempDir dir;
  sorvik::write_gene_lp_model((dir / "gene.lp").string(), data, 0.1, 1);
  EXPECT_EQ(read_file(dir / "gene.lp"), sorvik_test::fixture("worked_example_gene_1.lp"));
}

// Noisy data and lambda > 0 give one optimum, so both runs find the same
// network; its objective is glpsol's optimum of the whole model.
TEST(SorvikPerGene, SameNetworkAsTheWholeModelRun) {
  struct Size {
    int genes, tfs, samples;
    unsigned threads;
  };
  for (const Size size : {Size{8, 5, 20, 3}, Size{30, 10, 40, 4}, Size{5, 3, 12, 16}}) {
    for (std::uint32_t seed : {11u, 12u}) {
      SCOPED_TRACE(std::to_string(size.genes) + " genes, seed " + std::to_string(seed));
      std::vector<double> known;
      const Problem problem = sorvik_test::generate_problem(seed, size.genes, size.tfs, size.samples, 0.1, known);
      const std::string data = sorvik_test::expression_file_text(problem);
      TempDir whole_dir;
      write_file(whole_dir / "data.txt", data);
      const auto whole = sorvik_test::run_sorvik(whole_dir.path(), {"--edges", "edges.tsv", "data.txt", "0.1"});
      ASSERT_EQ(whole.status, 0) << whole.err;

      TempDir dir;
      write_file(dir / "data.txt", data);
      const auto per_gene = run_per_gene(dir, "0.1", size.threads, {"--edges", "edges.tsv"});
      ASSERT_EQ(per_gene.status, 0) << per_gene.err;
      EXPECT_EQ(per_gene.err, "");
      EXPECT_EQ(read_file(dir / "TRN.lp"), read_file(whole_dir / "TRN.lp"));
      EXPECT_EQ(read_file(dir / "TRN.dat"), read_file(whole_dir / "TRN.dat"));
      EXPECT_EQ(read_file(dir / "edges.tsv"), read_file(whole_dir / "edges.tsv"));
      // The console table follows the file name and the counts line.
      EXPECT_NE(per_gene.out.find(read_file(dir / "TRN.dat")), std::string::npos);
      EXPECT_FALSE(fs::exists(dir / "TRN.out"));
      EXPECT_EQ(scratch_left(dir), std::vector<std::string>{});

      const double glpsol = sorvik_test::reported_objective(read_file(whole_dir / "TRN.out"));
      const double recomputed =
          sorvik_test::objective_of(problem, sorvik_test::parse_network(read_file(dir / "TRN.dat")));
      EXPECT_NEAR(recomputed, glpsol, 1e-6 * std::fabs(glpsol) + sorvik_test::rounding_bound(problem));
    }
  }
}

const std::string kThreeGenes = "t\n3\nt\n1\nt\n2\nt\n1 2\n2 4\n3 6\nt\n1 2\n";

// A stand-in that fails on one gene's model and hands the rest to glpsol.
std::string solver_failing_on(const std::string& model_suffix) {
  return "#!/bin/sh\ncase \"$5\" in *" + model_suffix +
         ") echo 'stand-in: cannot read the model' >&2; exit 1;; esac\nexec /usr/bin/glpsol \"$@\"\n";
}

TEST(SorvikPerGene, AFailedGeneIsNamedAndLeavesNoScratch) {
  TempDir dir;
  TempDir bin;
  write_file(dir / "data.txt", kThreeGenes);
  const SolverOnPath solver(bin, solver_failing_on("gene_1.lp"));
  const auto run = run_per_gene(dir, "0.1", 1);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("sorvik: gene 1: the solver glpsol failed with exit status 1"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("stand-in: cannot read the model"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "data.txt\nGenes: 3, TFs: 1, Samples: 2\n");
  EXPECT_TRUE(fs::exists(dir / "TRN.lp"));
  EXPECT_FALSE(fs::exists(dir / "TRN.dat"));
  EXPECT_EQ(scratch_left(dir), std::vector<std::string>{});
}

// TRN.lp is written beside the gene solves; a fault in it still stops the run.
TEST(SorvikPerGene, AModelRecordThatCannotBeWrittenStopsTheRun) {
  TempDir dir;
  write_file(dir / "data.txt", kThreeGenes);
  fs::create_directories(dir / "TRN.lp" / "in the way");
  const auto run = run_per_gene(dir, "0.1", 2);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("sorvik: TRN.lp: cannot be created: Is a directory"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir / "TRN.dat"));
  EXPECT_EQ(scratch_left(dir), std::vector<std::string>{});
}

TEST(SorvikPerGene, ANonOptimalGeneIsNamedAndTheNetworkStillWritten) {
  TempDir dir;
  TempDir bin;
  write_file(dir / "data.txt", kThreeGenes);
  // Gene 2's report says UNDEFINED and lists u(2,0) at 0.5.
  const SolverOnPath solver(
      bin,
      "#!/bin/sh\ncase \"$5\" in *gene_2.lp) cat > \"$4\" <<'REPORT'\nProblem:\nRows: 2\nColumns: 6\n"
      "Status:     UNDEFINED\nObjective: obj = 1\n\n   No. Column name  St   Activity\n"
      "     1 u(2,0) B 0.5 0\n     2 v(2,0) B 0 0\nEnd of output\nREPORT\nexit 0;; esac\nexec /usr/bin/glpsol "
      "\"$@\"\n");
  const auto run = run_per_gene(dir, "0.1", 2);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err,
            "sorvik: gene 2: the solver found no optimal solution (status UNDEFINED); the network is not optimal\n");
  EXPECT_EQ(read_file(dir / "TRN.dat"), "1.000000\t\n2.000000\t\n0.500000\t\n");
  EXPECT_EQ(scratch_left(dir), std::vector<std::string>{});
}

TEST(SorvikPerGene, NoGenesWritesTheModelAndAnEmptyNetwork) {
  TempDir dir;
  write_file(dir / "data.txt", "t\n0\nt\n2\nt\n1\nt\nt\n1\n2\n");
  const auto run = run_per_gene(dir, "0.1", 0);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(dir / "TRN.lp"), "\nMinimize\nobj:\n\nSubject To\nEnd\n");
  EXPECT_EQ(read_file(dir / "TRN.dat"), "");
  EXPECT_EQ(scratch_left(dir), std::vector<std::string>{});
}

}  // namespace
