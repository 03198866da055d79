// netscore as a program: the two file forms of each input, and each fault of
// a file with its message and status.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.hpp"

namespace {

using testing_support::read_file;
using testing_support::run_program;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::write_file;

// All six ordered pairs of three genes, with G1 -> G2 and G2 -> G3 as the edges. The figures
// expected below rest on these 2 positives and 4 negatives, so changing a label changes them.
constexpr const char* kGoldDream = "G1\tG2\t1\nG1\tG3\t0\nG2\tG1\t0\nG2\tG3\t1\nG3\tG1\t0\nG3\tG2\t0\n";

struct ProgramCase {
  const char* name;
  const char* prediction;
  const char* gold;
  int status;
  const char* expected;  // in standard output for status 0, standard error otherwise
};

// Runs the program once per case on a fresh pair of files. In the strength case the size of the
// value ranks, not its sign: G2 -> G3 (-0.9, an edge) comes before G3 -> G1 (0.5, no edge). The
// four left-out pairs hold the other edge, equally likely at ranks 3 to 6, so its mean precision
// is (2/3 + 2/4 + 2/5 + 2/6) / 4 = 0.475 and AUPR is (1 + 0.475) / 2 = 0.7375.
TEST(NetscoreProgram, FileFormsAndFaults) {
  // clang-format off
  const ProgramCase cases[] = {
      {"dream forms", "G1\tG2\t0.9\nG2\tG3\t0.8\nG3\tG1\t0.1\n", kGoldDream, 0, "AUPR\t1.000000\nAUROC\t1.000000\n"},
      {"edge list by strength, quoted names, CR LF, self pair passed over",
       "regulator\ttarget\tstrength\tsign\r\n\"G2\"\tG3\t-0.9\t-1\r\nG1\tG1\t5\t+1\r\nG3\tG1\t0.5\t+1\r\n", kGoldDream, 0,
       "ranked\t2\nleft out\t4\nAUPR\t0.737500\n"},
      {"edge list by score, gold as an edge list",
       "regulator,target,strength,sign,score\nG1,G2,0.1,+1,0.99\nG2,G3,5,+1,0.5\n",
       "regulator\ttarget\nG1\tG2\nG2\tG3\n", 0, "pairs\t6\nedges\t2\nranked\t2\nleft out\t4\nAUPR\t1.000000\n"},
      {"pair listed twice", "G1\tG2\t1\nG1\tG2\t2\n", kGoldDream, 1, "prediction.tsv:2: the pair 'G1' -> 'G2' is listed twice"},
      {"confidence not a number", "G1\tG2\tNA\n", kGoldDream, 1, "prediction.tsv:1:3: the confidence 'NA' is not a finite number"},
      {"short row", "G1\tG2\n", kGoldDream, 1, "prediction.tsv:1: 2 cells where 3 are needed"},
      {"label not 0 or 1", "G1\tG2\t1\n", "G1\tG2\t2\n", 1, "gold.tsv:1:3: the label '2' is not 0 or 1"},
      {"gold without edges", "G1\tG2\t1\n", "G1\tG2\t0\n", 1,
       "gold.tsv: the gold standard has no edge, so AUPR and AUROC are undefined"},
      {"empty prediction", "\n\n", kGoldDream, 1, "prediction.tsv: holds no pairs"},
  };
  // clang-format on
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir / "prediction.tsv", c.prediction);
    write_file(dir / "gold.tsv", c.gold);
    // The program runs inside the temporary directory and gets bare file names, which is why the
    // expected messages can start with "prediction.tsv:2:" or "gold.tsv:1:3:".
    const RunResult result = run_program(NETSCORE_BIN, {"prediction.tsv", "gold.tsv"}, dir.path());
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE((c.status == 0 ? result.out : result.err).find(c.expected), std::string::npos) << "out:\n"
                                                                                             << result.out << "err:\n"
                                                                                             << result.err;
  }
}

// Both ranked pairs are edges of kGoldDream and fill the top two ranks, so precision at 1 and AUPR
// are exactly 1.
TEST(NetscoreProgram, CurvesDrawnAsSvgAndUsageErrors) {
  TempDir dir;
  write_file(dir / "prediction.tsv", "G1\tG2\t0.9\nG2\tG3\t0.8\n");
  write_file(dir / "gold.tsv", kGoldDream);
  const RunResult drawn =
      run_program(NETSCORE_BIN, {"--svg", "curves.svg", "--at", "1", "prediction.tsv", "gold.tsv"}, dir.path());
  EXPECT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_NE(drawn.out.find("precision at 1\t1.000000"), std::string::npos) << drawn.out;
  const std::string svg = read_file(dir / "curves.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("AUPR 1.000"), std::string::npos);
  // A wrong command line, here a missing gold file and then an unknown option, ends with status 2,
  // distinct from the 1 that a fault inside an input file gives.
  EXPECT_EQ(run_program(NETSCORE_BIN, {"prediction.tsv"}, dir.path()).status, 2);
  EXPECT_EQ(run_program(NETSCORE_BIN, {"--bogus", "prediction.tsv", "gold.tsv"}, dir.path()).status, 2);
}

// With no negative pair the false positive rate would divide by zero, so AUROC has no value, yet
// the run still succeeds with status 0. AUPR stays defined: the ranked edge has precision 1/1 and
// the left-out edge, alone at rank 2, has 2/2, which gives 1.
TEST(NetscoreProgram, AGoldStandardOfEdgesOnlyHasNoAuroc) {
  TempDir dir;
  write_file(dir / "prediction.tsv", "G1\tG2\t0.9\n");
  write_file(dir / "gold.tsv", "G1\tG2\t1\nG2\tG1\t1\n");
  const RunResult result =
      run_program(NETSCORE_BIN, {"--svg", "curves.svg", "--at", "1", "prediction.tsv", "gold.tsv"}, dir.path());
  EXPECT_EQ(result.status, 0) << result.err;
  // The report's value column holds no number for the undefined figure.
  EXPECT_NE(result.out.find("AUPR\t1.000000\nAUROC\tundefined\nprecision at 1\t1.000000\n"), std::string::npos)
      << result.out;
  // The reason for the undefined figure goes to standard error, apart from the report's rows on
  // standard output.
  EXPECT_NE(result.err.find("AUROC undefined (the gold standard gold.tsv has no negative pairs)"), std::string::npos)
      << result.err;
  // The drawing must also be written in this case, with the ROC title saying undefined in place of
  // a number.
  const std::string svg = read_file(dir / "curves.svg");
  EXPECT_NE(svg.find("ROC (AUROC undefined)"), std::string::npos);
  EXPECT_NE(svg.find("AUPR 1.000"), std::string::npos);
}

// A depth is a whole number of at least 1; one beyond the ranked pairs counts
// the left-out pairs at their expectation, one beyond every pair prints no line.
TEST(NetscoreProgram, DepthsOfAtLeastOneAndBeyondThePairs) {
  TempDir dir;
  write_file(dir / "prediction.tsv", "G1\tG2\t0.9\nG2\tG3\t0.8\n");
  write_file(dir / "gold.tsv", kGoldDream);
  // The long row of nines is larger than 18446744073709551615, the greatest 64-bit unsigned value,
  // so it must be refused rather than wrapped or clamped.
  for (const char* depth : {"0", "-1", "99999999999999999999", "1.5", "+3", ""}) {
    SCOPED_TRACE(std::string("--at '") + depth + "'");
    // A valid depth of 1 goes ahead of the bad one, so one bad depth has to reject the whole
    // command before any of the report is printed.
    const RunResult result = run_program(NETSCORE_BIN, {"--at", "1", depth, "prediction.tsv", "gold.tsv"}, dir.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(std::string("--at '") + depth +
                              "' is not a depth: give whole numbers from 1 to 18446744073709551615"),
              std::string::npos)
        << result.err;
  }
  // Both edges are ranked, so the four left-out pairs add no true positive: precision at 4 is 2/4
  // = 0.5. Depth 7 exceeds the 6 pairs of the gold standard and is dropped without making the run
  // fail.
  const RunResult beyond = run_program(NETSCORE_BIN, {"--at", "4", "7", "prediction.tsv", "gold.tsv"}, dir.path());
  EXPECT_EQ(beyond.status, 0) << beyond.err;
  EXPECT_NE(beyond.out.find("AUROC\t1.000000\nprecision at 4\t0.500000\n"), std::string::npos) << beyond.out;
  EXPECT_EQ(beyond.out.find("precision at 7"), std::string::npos) << beyond.out;
}

}  // namespace
