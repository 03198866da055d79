// quarn run as a program in a fresh working directory: its whole console
// report and TRN.dat against files built by hand, its failures, and its exit
// statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/example_file.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using example_file::with;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::write_file;

// Runs the built quarn binary as a separate process in a temporary directory and checks its exit
// status, both console streams and TRN.dat. This helper places the input file and starts the
// program; tests that need no input file, or a shell around the program, call run_program
// themselves. Faulty inputs are made by replacing lines of the example file or by joining a head
// and data-set blocks of known length, so that the line number in the message can be worked out.
// Status 0 stands for a solved study, 1 for a refused input or a failure, and 3 for an unbounded
// program.
RunResult run_quarn(const TempDir& dir, const std::string& input_txt) {
  write_file(dir / "input.txt", input_txt);
  return run_program(QUARN_BIN, {}, dir.path());
}

TEST(QuarnProgram, ReportAndNetworkFileByteForByte) {
  for (const char* name : {"documented_example", "end_right_after_names", "seven_tfs_with_overflowing_strength"}) {
    SCOPED_TRACE(name);
    const fs::path fixture = fs::path(FIXTURES_DIR) / "driver" / name;
    TempDir dir;
    const RunResult run = run_quarn(dir, read_file(fixture / "input.txt"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, read_file(fixture / "stdout.txt"));
    EXPECT_EQ(run.err, "");
    // Ends the test before a read of a file that is not there.
    ASSERT_TRUE(fs::exists(dir / "TRN.dat"));
    EXPECT_EQ(read_file(dir / "TRN.dat"), read_file(fixture / "TRN.dat"));
  }
}

TEST(QuarnProgram, ReplacesAnEarlierNetworkFile) {
  TempDir dir;
  write_file(dir / "TRN.dat", std::string(1000, 'x'));
  ASSERT_EQ(run_quarn(dir, example_file::text()).status, 0);
  // Writing over the old bytes in place would leave 1000 and appending would give 1054; 54 shows
  // that the old content is gone.
  EXPECT_EQ(read_file(dir / "TRN.dat").size(), 54u);
}

// One faulty input: file is the complete text of input.txt, and line counts from 1.
struct FaultCase {
  const char* what;
  std::string file;
  int line;             // the line the message names
  const char* message;  // part of the message
};

// One data set for the example's two genes and one TF, with every level 1. It is 13 lines long
// once the caller adds the last line end, and the expected line numbers of the capacity cases rest
// on that length.
std::string data_set_block(int time_points = 3) {
  std::string times, row;
  for (int t = 0; t < time_points; ++t) {
    times += std::to_string(t) + " ";
    row += "1 ";
  }
  return "set\nc\nc\n2 " + std::to_string(time_points) + "\nt\n" + times + "\ns\n0\ng\n" + row + "\n" + row + "\ntf\n" +
         row;
}

std::string head(int capacity) {
  std::string file;
  for (int n = 1; n <= 15; ++n) file += (n == 6 ? std::to_string(capacity) : example_file::lines()[n - 1]) + "\n";
  return file;
}

std::string head_with_blocks(int capacity, int blocks) {
  std::string file = head(capacity);
  for (int k = 0; k < blocks; ++k) file += data_set_block() + "\n";
  return file + "END\n";
}

TEST(QuarnProgram, InputFaultsStopBeforeAnythingIsPrinted) {
  const std::string example = example_file::text();
  // clang-format off
  const std::vector<FaultCase> cases = {
      {"text before a value", with({{2, "weight 0.5"}}), 2, "\"weight\" is not a real number"},
      {"a real where an integer is needed", with({{4, "1.0"}}), 4, "\"1.0\" is not an integer"},
      {"an integer beyond 32 bits", with({{8, "4294967298"}}), 8, "is not an integer"},
      {"a caption reached because a row holds too few values", with({{25, "1 2"}}), 27, "\"TF\" is not a real number"},
      {"no END line", example.substr(0, example.size() - 4), 29, "end of file before the END line"},
      {"end of file inside the head", head(1).substr(0, 20), 4, "end of file"},
      {"a quoted name without its closing quote", with({{10, "'g1"}}), 10, "no closing '"},
      {"a negative gene count", with({{8, "-2"}}), 8, "gene count must not be negative"},
      {"a real too large for a double", with({{25, "1 2 1e400"}}), 25, "too large"},
      {"a penalty weight beyond single precision", with({{2, "1e39"}}), 2, "single-precision"},
      {"a level 2^v that is not finite", with({{4, "1"}, {26, "2 2 2000"}}), 26, "gene 2, time point 3"},
      {"a slope beyond single precision", with({{25, "1 1e300 1"}}), 25, "gene 1, interval 1"},
      {"a TF level beyond single precision", with({{28, "1 1e39 1"}}), 28, "TF 1, time point 2"},
      {"equal consecutive time points", with({{21, "0 1 1"}}), 21, "time points 2 and 3 are equal"},
      {"a data set beyond the capacity", head_with_blocks(1, 2), 29, "data set 2 is beyond the data-set capacity"},
      {"a capacity of 0", head_with_blocks(0, 1), 16, "data set 1 is beyond the data-set capacity of 0"},
      {"the 51st data set", head_with_blocks(60, 51), 16 + 50 * 13, "at most 50 data sets"},
      {"more than 50 time points", with({{19, "2 51"}}), 19, "51 time points"},
      {"a time-point count of 0", with({{19, "2 0"}}), 19, "time-point count 0 is below 1"},
      {"a time-point count left out by a slash", with({{19, "2 /"}}), 19, "time-point count 0 is below 1"},
      {"a block gene count above the head's", with({{19, "3 3"}}), 19, "gene count 3 differs from the head's 2"},
      {"a block gene count below the head's", with({{19, "1 3"}}), 19, "gene count 1 differs from the head's 2"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const RunResult run = run_quarn(dir, c.file);
    EXPECT_EQ(run.status, 1);
    // Not even the counts may appear, so the whole input has to be read and checked before the
    // first line is printed.
    EXPECT_EQ(run.out, "");
    const std::string where = "input.txt: line " + std::to_string(c.line) + ": ";
    EXPECT_NE(run.err.find(where), std::string::npos) << "expected " << where << " in: " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << "expected " << c.message << " in: " << run.err;
    EXPECT_FALSE(fs::exists(dir / "TRN.dat"));
  }
}

TEST(QuarnProgram, InputFileThatCannotBeOpened) {
  // The file is missing in the first round and a directory in the second. On Linux a directory can
  // be opened for reading and fails only when read, yet both must give the same message.
  for (bool directory : {false, true}) {
    TempDir dir;
    if (directory) fs::create_directory(dir / "input.txt");
    const RunResult run = run_program(QUARN_BIN, {}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("input.txt: cannot be opened"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "TRN.dat"));
  }
}

TEST(QuarnProgram, TooManyStrengthVariablesForThirtyTwoBits) {
  // 2 x 50000 x 50000 variables do not fit a 32-bit count.
  std::string file = "w\n0.5\nl\n0\nc\n1\ng\n50000\nnames\n";
  for (int i = 0; i < 50000; ++i) file += "g\n";
  file += "tfs\n50000\n";
  TempDir dir;
  const RunResult run = run_quarn(dir, file);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  // The product is printed in full, so it has to be formed in more than 32 bits. The file ends at
  // the count, so the refusal must come before any TF name is read.
  EXPECT_NE(run.err.find("input.txt: line 50011: 2 x genes x TFs = 5000000000"), std::string::npos) << run.err;
}

// The default run needs the gene blocks, not the whole tableau: blocks
// beyond the memory the program can take are refused after the counts,
// before they are taken.
TEST(QuarnProgram, GeneBlocksLargerThanTheMemoryAreRefusedAfterTheCounts) {
  if (testing_support::kSanitizerBuild) GTEST_SKIP() << "an address-space limit and the sanitizers do not mix";
  // 300 genes, 300 TFs, 20 data sets of 50 time points: M = 294000 and
  // N = 768000, a whole tableau of about 900 GB; the 300 gene blocks of
  // 982 x 2561 entries need about 3 GB, under a limit of 1 GB.
  std::string zeros;
  for (int t = 0; t < 50; ++t) zeros += "0 ";
  std::string times;
  for (int t = 0; t < 50; ++t) times += std::to_string(t) + " ";
  std::string file = "w\n0.5\nl\n0\nc\n20\ng\n300\nnames\n";
  for (int i = 0; i < 300; ++i) file += "g\n";
  file += "tfs\n300\nnames\n";
  for (int j = 0; j < 300; ++j) file += "t\n";
  for (int k = 0; k < 20; ++k) {
    file += "set\nc\nc\n300 50\nt\n" + times + "\ns\n0\ng\n";
    for (int i = 0; i < 300; ++i) file += zeros + "\n";
    file += "tf\n";
    for (int j = 0; j < 300; ++j) file += zeros + "\n";
  }
  file += "END\n";
  TempDir dir;
  write_file(dir / "input.txt", file);
  // ulimit -v counts in units of 1024 bytes, so the limit is about 1 GB of address space. The exec
  // puts quarn in the shell's place under that limit, and its exit status is the one seen here.
  const RunResult run = run_program("/bin/sh", {"-c", "ulimit -v 1000000 && exec " QUARN_BIN}, dir.path());
  EXPECT_EQ(run.status, 1);
  // Variables come first, then constraints: 300 genes x 20 sets x 49 intervals = 294000, and 2 x
  // 300 x 300 + 2 x 294000 = 768000.
  EXPECT_EQ(run.out, "      768000      294000\n");
  // A gene has 20 x 49 = 980 constraints and 2 x 300 + 2 x 980 = 2560 variables; its block adds
  // two rows and one column, at 4 bytes an entry. The total of 3017882400 exceeds a 32-bit int,
  // hence the ull suffixes.
  const std::uint64_t bytes = 300ull * 982ull * 2561ull * 4ull;
  EXPECT_NE(run.err.find("the study's 300 gene blocks need " + std::to_string(bytes) + " bytes"), std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(dir / "TRN.dat"));
}

TEST(QuarnProgram, NetworkFileThatCannotBeWritten) {
  TempDir dir;
  // A directory of that name makes creating the file fail, whatever the user's permissions.
  fs::create_directory(dir / "TRN.dat");
  const RunResult run = run_quarn(dir, example_file::text());
  EXPECT_EQ(run.status, 1);
  // The console report is complete before the file is written.
  EXPECT_EQ(run.out, read_file(fs::path(FIXTURES_DIR) / "driver" / "documented_example" / "stdout.txt"));
  EXPECT_NE(run.err.find("TRN.dat: cannot be created"), std::string::npos) << run.err;
}

TEST(QuarnProgram, NegativePenaltyWeightIsUnbounded) {
  TempDir dir;
  const RunResult run = run_quarn(dir, with({{2, "-0.5"}}));
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out.substr(0, 51), "          12           4\n          12\n           1\n");
  EXPECT_NE(run.err.find("not a solution"), std::string::npos) << run.err;
  // The network file is written even though the outcome is not a solution, and has the same size
  // as the solved example's.
  EXPECT_EQ(read_file(dir / "TRN.dat").size(), 54u);
}

TEST(QuarnProgram, NegativePenaltyWeightWithoutStrengthsIsStillSolved) {
  // With no TF there is no strength variable to make the program unbounded.
  std::string file;
  for (int n = 1; n <= 12; ++n) file += (n == 2 ? std::string("-1") : example_file::lines()[n - 1]) + "\n";
  file += "0\nTF names\nseries A\nc\nc\n2 3\nt\n0 1 2\ns\n0\ng\n1 2 4\n2 2 2\ntf\nEND\n";
  TempDir dir;
  const RunResult run = run_quarn(dir, file);
  EXPECT_EQ(run.status, 0) << run.err;
  // Two genes over two intervals give 4 constraints, and without strengths two variables for each,
  // so 8. The slopes are 1 and 2 for the first gene and 0 for the second; with no TF to explain
  // them the optimum is -(1 + 2) = -3, and the weight of -1 has nothing to act on.
  EXPECT_EQ(run.out, "           8           4\n           8\n           0\n  \n  Maximum of E.F. =   -3.000000    \n");
  EXPECT_EQ(read_file(dir / "TRN.dat"), "\r\n\r\n\r\n\r\n");
}

}  // namespace
