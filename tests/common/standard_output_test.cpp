// Both programs promise with status 0 that their console report was printed:
// a standard output that is full or closed is a fault (status 1, a message
// naming standard output), and sorvik then writes no TRN.dat.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Runs `command` in `dir` through the shell with standard output set up by
// `redirect`; standard error goes to err.txt there.
int run_with_output(const fs::path& dir, const std::string& command, const std::string& redirect) {
  const std::string line = "cd '" + dir.string() + "' && " + command + " " + redirect + " 2>err.txt";
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StandardOutput, AFullOrClosedStandardOutputIsAFaultOfBothPrograms) {
  const std::string sorvik = std::string(SORVIK_BIN) + " data.txt 0.1";
  const struct {
    const char* what;
    std::string command;
    const char* redirect;
    const char* message;
    // clang-format off
  } cases[] = {
      {"quarn, full", QUARN_BIN, ">/dev/full", "quarn: standard output: No space left on device\n"},
      {"quarn per gene, full", std::string(QUARN_BIN) + " --per-gene", ">/dev/full",
       "quarn: standard output: No space left on device\n"},
      {"quarn, closed", QUARN_BIN, ">&-", "quarn: standard output: Bad file descriptor\n"},
      {"quarn --help, full", std::string(QUARN_BIN) + " --help", ">/dev/full",
       "quarn: standard output: No space left on device\n"},
      {"sorvik, full", sorvik, ">/dev/full", "sorvik: standard output: No space left on device"},
      {"sorvik per gene, full", sorvik + " --per-gene", ">/dev/full",
       "sorvik: standard output: No space left on device"},
      {"sorvik, closed", sorvik, ">&-", "sorvik: standard output: Bad file descriptor\n"},
      {"sorvik --version, full", std::string(SORVIK_BIN) + " --version", ">/dev/full",
       "sorvik: standard output: No space left on device\n"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "input.txt", read_file(std::string(EXAMPLES_DIR) + "/quarn/input.txt"));
    write_file(dir / "data.txt", read_file(std::string(EXAMPLES_DIR) + "/sorvik/expression.txt"));
    EXPECT_EQ(run_with_output(dir.path(), c.command, c.redirect), 1);
    EXPECT_NE(read_file(dir / "err.txt").find(c.message), std::string::npos) << read_file(dir / "err.txt");
    if (c.command.find("sorvik") != std::string::npos) {
      EXPECT_FALSE(fs::exists(dir / "TRN.dat"));
    }
    // Nothing took standard output's place: no file received the report.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      EXPECT_EQ(read_file(entry.path()).find("Genes: 5"), std::string::npos) << entry.path();
    }
  }
}

TEST(StandardOutput, AWorkingStandardOutputKeepsStatusZero) {
  TempDir dir;
  write_file(dir / "input.txt", read_file(std::string(EXAMPLES_DIR) + "/quarn/input.txt"));
  write_file(dir / "data.txt", read_file(std::string(EXAMPLES_DIR) + "/sorvik/expression.txt"));
  EXPECT_EQ(run_with_output(dir.path(), QUARN_BIN, ">out.txt"), 0);
  EXPECT_EQ(run_with_output(dir.path(), std::string(SORVIK_BIN) + " data.txt 0.1", ">/dev/null"), 0);
  EXPECT_EQ(read_file(dir / "err.txt"), "");
}

}  // namespace
