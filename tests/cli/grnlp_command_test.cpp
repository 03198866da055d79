// grnlp as a user meets it: the orientation of an expression matrix decided
// by the names of the other files or named in the summary, `-` for standard
// input and output, the subcommands' help and usage errors, `grnlp score`
// against netscore, and quarn and sorvik refusing the table options.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::run_infer;
using testing_support::run_program;
using testing_support::TempDir;
using testing_support::write_file;

// Four genes A..D in six samples s1..s6: a sample per row (levels.csv) and
// the same levels a gene per row (genes.csv).
constexpr char kSamplesInRows[] =
    ",A,B,C,D\ns1,1,2,3,1\ns2,1.5,2.5,2,1.2\ns3,2.1,2,1.5,1.9\ns4,2.2,1.1,1.9,2.4\ns5,1.8,1.4,2.6,2.1\ns6,2,1,1,3\n";
constexpr char kGenesInRows[] =
    "gene,s1,s2,s3,s4,s5,s6\nA,1,1.5,2.1,2.2,1.8,2\nB,2,2.5,2,1.1,1.4,1\nC,3,2,1.5,1.9,2.6,1\nD,1,1.2,1.9,2.4,2.1,3\n";

void write_study(const TempDir& dir) {
  write_file(dir / "levels.csv", kSamplesInRows);
  write_file(dir / "genes.csv", kGenesInRows);
  write_file(dir / "tfs.txt", "A\nB\n");
  write_file(dir / "sheet.csv", "sample,series,time\ns1,a,0\ns2,a,1\ns3,a,2\ns4,b,0\ns5,b,1\ns6,b,2\n");
  write_file(dir / "ko.tsv", "A\tB\tC\tD\n0\t0.4\t0.9\t1.6\n1.5\t0\t0.4\t1.5\n1.5\t1.9\t0\t1.6\n1.4\t2.0\t2.4\t0\n");
  write_file(dir / "wt.tsv", "A\tB\tC\tD\n1.5\t2.0\t2.5\t1.6\n");
  write_file(dir / "factors.tsv", "regulator\ttarget\tfactor\nA\tB\t2\n");
  write_file(dir / "covariates.csv", "sample,batch\ns1,0\ns2,1\ns3,0\ns4,1\ns5,0\ns6,1\n");
  write_file(dir / "unknown_tf.txt", "A\nZ\n");
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

struct OrientationCase {
  std::vector<std::string> args;
  const char* message;  // the first line of standard error, on a refused run
};

// A file naming genes or samples on the matrix's other axis stops the run,
// naming the axis and the option that flips the matrix, in either
// orientation and for every kind of file that names them.
TEST(GrnlpOrientation, NamesOnTheOtherAxisAreRefusedWithTheOptionThatFlips) {
  TempDir dir;
  write_study(dir);
  const std::string give = " of levels.csv: give --samples-in-rows";
  // clang-format off
  const std::vector<OrientationCase> cases = {
      {{"--expression", "levels.csv", "--tfs", "tfs.txt"}, "grnlp: tfs.txt:1:1: the TF list names samples (columns)"},
      {{"--expression", "levels.csv", "--targets", "tfs.txt"},
       "grnlp: tfs.txt:1:1: the target list names samples (columns)"},
      {{"--expression", "levels.csv", "--samples", "sheet.csv"},
       "grnlp: sheet.csv:2:1: the sample sheet names genes (rows)"},
      {{"--expression", "levels.csv", "--knockouts", "ko.tsv"},
       "grnlp: ko.tsv:1:1: the knockout table names samples (columns)"},
      {{"--expression", "levels.csv", "--wildtype", "wt.tsv"},
       "grnlp: wt.tsv:1:1: the wildtype table names samples (columns)"},
      {{"--expression", "levels.csv", "--penalty-factors", "factors.tsv"},
       "grnlp: factors.tsv:2:1: the penalty factor table names samples (columns)"},
      {{"--expression", "levels.csv", "--covariates", "covariates.csv"},
       "grnlp: covariates.csv:2:1: the covariate table names genes (rows)"},
  };
  // clang-format on
  for (const OrientationCase& c : cases) {
    const auto run = run_infer(c.args, dir.path());
    EXPECT_EQ(run.status, 1) << c.args[2] << "\n" << run.err;
    EXPECT_EQ(first_line(run.err), c.message + give) << c.args[2];
    EXPECT_EQ(run.out, "");
  }
  // The flag given to a matrix of genes in rows: the names are found on its
  // rows, and leaving the flag out flips it back.
  const auto flipped = run_infer({"--expression", "genes.csv", "--samples-in-rows", "--tfs", "tfs.txt"}, dir.path());
  EXPECT_EQ(flipped.status, 1);
  EXPECT_EQ(first_line(flipped.err),
            "grnlp: tfs.txt:1:1: the TF list names samples (rows) of genes.csv: leave out --samples-in-rows");
  // A name on neither axis keeps the reader's own message.
  const auto unknown = run_infer({"--expression", "genes.csv", "--tfs", "unknown_tf.txt"}, dir.path());
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(first_line(unknown.err),
            "grnlp: unknown_tf.txt:2:1: the TF 'Z' is not a gene of the expression data "
            "genes.csv");
}

// Names on their own axis decide the orientation, and the run is the same
// in either layout; with nothing to decide the summary says which
// orientation was taken and what flips it.
TEST(GrnlpOrientation, NamesDecideOrTheSummarySaysWhatWasTaken) {
  TempDir dir;
  write_study(dir);
  const auto rows = run_infer(
      {"--expression", "levels.csv", "--samples-in-rows", "--tfs", "tfs.txt", "--lambda-ratio", "0.2"}, dir.path());
  const auto columns =
      run_infer({"--expression", "genes.csv", "--tfs", "tfs.txt", "--lambda-ratio", "0.2"}, dir.path());
  ASSERT_EQ(rows.status, 0) << rows.err;
  ASSERT_EQ(columns.status, 0) << columns.err;
  EXPECT_EQ(rows.out, columns.out);
  EXPECT_TRUE(std::regex_match(columns.err, std::regex("grnlp: 4 genes, 2 regulators, 6 samples; weight 0\\.2 x "
                                                       "lambda_max; [0-9]+ edges; [0-9.]+ s\n")))
      << columns.err;

  const auto undecided = run_infer({"--expression", "genes.csv", "--lambda-ratio", "0.2"}, dir.path());
  ASSERT_EQ(undecided.status, 0) << undecided.err;
  EXPECT_TRUE(std::regex_match(
      undecided.err,
      std::regex("grnlp: 4 genes, 4 regulators, 6 samples; 4 genes \\(rows\\) x 6 samples \\(columns\\) "
                 "of genes\\.csv, as no file names them \\(--samples-in-rows flips them\\); weight 0\\.2 "
                 "x lambda_max; [0-9]+ edges; [0-9.]+ s\n")))
      << undecided.err;
  // Given the flag, the orientation is the user's: no note.
  const auto flagged = run_infer({"--expression", "levels.csv", "--samples-in-rows"}, dir.path());
  ASSERT_EQ(flagged.status, 0) << flagged.err;
  EXPECT_EQ(flagged.err.find("flips"), std::string::npos) << flagged.err;
}

// `-`: a table read from standard input, and an output written to standard
// output in place of the edge list, each the same bytes as through a file.
TEST(GrnlpStandardStreams, DashReadsStandardInputAndWritesStandardOutput) {
  TempDir dir;
  write_study(dir);
  const std::vector<std::string> tables = {"--expression", "genes.csv", "--tfs", "tfs.txt"};
  auto with = [&tables](std::vector<std::string> more) {
    more.insert(more.begin(), tables.begin(), tables.end());
    return more;
  };
  const auto plain = run_infer(with({"--matrix", "matrix.tsv", "--dot", "network.dot"}), dir.path());
  ASSERT_EQ(plain.status, 0) << plain.err;

  const auto piped = run_infer({"--expression", "-", "--tfs", "tfs.txt"}, dir.path(), std::string(kGenesInRows));
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, plain.out);
  const auto piped_list = run_infer({"--expression", "genes.csv", "--tfs", "-"}, dir.path(), std::string("A\nB\n"));
  EXPECT_EQ(piped_list.out, plain.out) << piped_list.err;

  const auto edges = run_infer(with({"--edges", "-"}), dir.path());
  EXPECT_EQ(edges.out, plain.out) << edges.err;
  const auto matrix = run_infer(with({"--matrix", "-", "--edges", "edges.tsv"}), dir.path());
  ASSERT_EQ(matrix.status, 0) << matrix.err;
  EXPECT_EQ(matrix.out, read_file(dir / "matrix.tsv"));
  EXPECT_EQ(read_file(dir / "edges.tsv"), plain.out);
  const auto drawing = run_infer(with({"--dot", "-"}), dir.path());
  EXPECT_EQ(drawing.out, read_file(dir / "network.dot")) << drawing.err;
  EXPECT_FALSE(fs::exists(dir / "-"));
}

struct UsageCase {
  std::vector<std::string> args;
  int status;
  const char* first_line;  // of standard error on status 2, of standard output on 0
};

TEST(GrnlpCommand, SubcommandsHelpAndUsageErrors) {
  TempDir dir;
  // clang-format off
  const std::vector<UsageCase> cases = {
      {{}, 2, "grnlp: give a subcommand: infer or score"},
      {{"draw"}, 2, "grnlp: 'draw' is not a subcommand: give infer or score"},
      {{"--lambda", "0.1"}, 2, "grnlp: '--lambda' is not a subcommand: give infer or score"},
      {{"score", "prediction.tsv"}, 2, "grnlp score: GOLD is required"},
      {{"score", "-", "-"}, 2, "grnlp score: PREDICTION and GOLD both read standard input (-): give one of them"},
      {{"infer", "--threads", "0", "--expression", "e.tsv"}, 2, nullptr},
      {{"infer", "--expression", "e.tsv", "--edges", "-", "--matrix", "-"}, 2,
       "grnlp infer: --edges and --matrix both write standard output (-): give one of them"},
      {{"--version"}, 0, "grnlp 0.1.0"},
      {{"--help"}, 0, "grnlp infers signed gene regulatory networks from tables by linear programming."},
      {{"infer", "--help"}, 0, "Usage: grnlp infer --expression FILE [--samples FILE] [OPTIONS]"},
      {{"score", "--help"}, 0, "Usage: grnlp score PREDICTION GOLD [--by COLUMN] [--at K...] [--svg FILE]"},
  };
  // clang-format on
  for (const UsageCase& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += " " + arg;
    const auto run = run_program(GRNLP_BIN, c.args, dir.path());
    EXPECT_EQ(run.status, c.status) << shown << "\n" << run.err;
    if (c.status == 2) {
      EXPECT_EQ(run.out, "") << shown;
      if (c.first_line) {
        EXPECT_EQ(first_line(run.err), c.first_line) << shown;
      }
      EXPECT_NE(run.err.find("--help"), std::string::npos) << shown << ": the usage error points to the help";
    } else {
      EXPECT_EQ(first_line(run.out), c.first_line) << shown;
    }
  }
  // Every subcommand's help has its usage, an example and its defaults.
  const std::string infer = run_program(GRNLP_BIN, {"infer", "--help"}, dir.path()).out;
  for (const char* part : {"\nExamples:\n  grnlp infer ", "\nDefaults:\n", "(default when no --lambda: 0.2)",
                           "\nTime courses only (", "\nExit status:\n"}) {
    EXPECT_NE(infer.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(infer.find("--per-gene"), std::string::npos);
  const std::string score = run_program(GRNLP_BIN, {"score", "--help"}, dir.path()).out;
  for (const char* part : {"\nExample:\n  grnlp infer ", "(default: 10 100)", "\nExit status:\n"}) {
    EXPECT_NE(score.find(part), std::string::npos) << part;
  }
}

// grnlp score is netscore: the same report, and a prediction piped in.
TEST(GrnlpCommand, ScoreGivesNetscoresReport) {
  TempDir dir;
  const std::string prediction = "regulator\ttarget\tstrength\tsign\nA\tB\t0.9\t+1\nB\tC\t-0.5\t-1\nC\tA\t0.1\t+1\n";
  write_file(dir / "prediction.tsv", prediction);
  write_file(dir / "gold.tsv", "A\tB\t1\nB\tC\t0\nC\tA\t1\nA\tC\t0\nB\tA\t0\nC\tB\t0\n");
  const auto netscore = run_program(NETSCORE_BIN, {"prediction.tsv", "gold.tsv", "--at", "1", "2"}, dir.path());
  ASSERT_EQ(netscore.status, 0) << netscore.err;
  const auto score = run_program(GRNLP_BIN, {"score", "prediction.tsv", "gold.tsv", "--at", "1", "2"}, dir.path());
  EXPECT_EQ(score.status, 0) << score.err;
  EXPECT_EQ(score.out, netscore.out);
  const auto piped = run_program(GRNLP_BIN, {"score", "-", "gold.tsv", "--at", "1", "2"}, dir.path(), prediction);
  EXPECT_EQ(piped.out, netscore.out) << piped.err;
  const auto missing = run_program(GRNLP_BIN, {"score", "absent.tsv", "gold.tsv"}, dir.path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err.rfind("grnlp score: absent.tsv: ", 0), 0u) << missing.err;
}

struct FixedCase {
  const char* program;
  std::vector<std::string> args;
  const char* message;
};

// quarn and sorvik read their fixed layouts only: a table option is a usage
// error that points to grnlp infer, and nothing is read or written.
TEST(GrnlpCommand, FixedLayoutProgramsPointTablesToInfer) {
  const std::string use = " is an option of the tables: use grnlp infer (see 'grnlp infer --help')";
  const std::vector<FixedCase> cases = {
      {QUARN_BIN, {"--time-series", "ts.tsv"}, "quarn: --time-series"},
      {QUARN_BIN, {"--edges", "e.tsv", "--lambda=0.1"}, "quarn: --lambda"},
      {SORVIK_BIN, {"--expression", "levels.csv"}, "sorvik: --expression"},
      {SORVIK_BIN, {"expression.txt", "0.1", "--samples-in-rows"}, "sorvik: --samples-in-rows"},
  };
  for (const FixedCase& c : cases) {
    TempDir dir;
    write_file(dir / "input.txt", "not read\n");
    const auto run = run_program(c.program, c.args, dir.path());
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(first_line(run.err), c.message + use);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(dir / "TRN.dat")) << c.message;
    EXPECT_FALSE(fs::exists(dir / "TRN.lp")) << c.message;
  }
  for (const char* program : {QUARN_BIN, SORVIK_BIN}) {
    TempDir dir;
    const std::string help = run_program(program, {"--help"}, dir.path()).out;
    EXPECT_NE(help.find("see 'grnlp infer --help'"), std::string::npos) << program;
    EXPECT_EQ(help.find("--expression"), std::string::npos) << program;
  }
}

}  // namespace
