// Both programs on their examples under valgrind's memcheck: no invalid read
// or write, no use of an uninitialised value and no leak. Not in the
// sanitizer build, whose instrumentation and valgrind do not mix.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::write_file;

const char* kValgrind = "/usr/bin/valgrind";
// Differs from the statuses 0 and 1 that the tests expect, so a memcheck error cannot pass for the
// program's own exit.
constexpr int kValgrindError = 99;

RunResult under_memcheck(const std::string& program, std::vector<std::string> args, const TempDir& dir) {
  // Without errors valgrind hands on the program's own status. Definite and indirect leaks are
  // made to count as errors, so they change the exit status and the error summary; blocks still
  // reachable at exit do not.
  std::vector<std::string> all = {"--error-exitcode=" + std::to_string(kValgrindError), "--leak-check=full",
                                  "--errors-for-leak-kinds=definite,indirect", program};
  // Arguments must follow the program's name, or valgrind would take them for its own options.
  all.insert(all.end(), args.begin(), args.end());
  return run_program(kValgrind, all, dir.path());
}

class Memcheck : public testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so no test needs its own check.
  void SetUp() override {
    if (testing_support::kSanitizerBuild) GTEST_SKIP() << "valgrind and the sanitizers do not mix";
    if (!fs::exists(kValgrind)) GTEST_SKIP() << kValgrind << " is not installed";
  }
};

TEST_F(Memcheck, QuarnOnItsExample) {
  TempDir dir;
  write_file(dir / "input.txt", read_file(fs::path(EXAMPLES_DIR) / "quarn" / "input.txt"));
  const RunResult run = under_memcheck(QUARN_BIN, {}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  // The summary shares stderr with whatever the program writes there, hence a search instead of a
  // comparison.
  EXPECT_NE(run.err.find("ERROR SUMMARY: 0 errors"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(dir / "TRN.dat"));
}

TEST_F(Memcheck, SorvikOnItsExample) {
  TempDir dir;
  write_file(dir / "expression.txt", read_file(fs::path(EXAMPLES_DIR) / "sorvik" / "expression.txt"));
  const RunResult run = under_memcheck(SORVIK_BIN, {"expression.txt", "0.1"}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("ERROR SUMMARY: 0 errors"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(dir / "TRN.dat"));
}

TEST_F(Memcheck, BothProgramsOnFaultyInput) {
  // The paths that stop early release what they took as well.
  TempDir dir;
  // Two genes, one TF and a data set of 2 genes by 3 time points; the third time is x, so reading
  // stops after the names and sizes were taken in.
  write_file(dir / "input.txt", "w\n0.5\nl\n0\nc\n1\ng\n2\nnames\ng1\ng2\nt\n1\nn\nf\nset\nc\nc\n2 3\nt\n0 1 x\n");
  RunResult run = under_memcheck(QUARN_BIN, {}, dir);
  // A status of 1 is the program's own refusal; 99 would be memcheck's.
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("ERROR SUMMARY: 0 errors"), std::string::npos) << run.err;
  write_file(dir / "data.txt", "t\n1\nt\n1\nt\n2\nt\n1 NA\nt\n1 2\n");
  run = under_memcheck(SORVIK_BIN, {"data.txt", "0.1"}, dir);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("ERROR SUMMARY: 0 errors"), std::string::npos) << run.err;
}

}  // namespace
