// sorvik's thread budget through the program: the gene solves and the
// writer of TRN.lp together never have more threads than --threads allows,
// nor more than the cores the process may run on (taskset restricts them),
// counted from /proc while it runs; the whole-model run keeps one thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sorvik_program.hpp"
#include "support/test_support.hpp"
#include "support/thread_watch.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

constexpr char kTaskset[] = "/usr/bin/taskset";

TEST(SorvikThreadBudget, NeverMoreThreadsThanTheBudget) {
  const bool pinning = fs::exists(kTaskset) &&
                       testing_support::run_program(kTaskset, {"-c", "0,1", "/bin/true"}, ".").status == 0;
  std::vector<double> network;
  const std::string data = sorvik_test::expression_file_text(sorvik_test::generate_problem(5, 40, 6, 24, 0.1, network));
  TempDir reference;
  write_file(reference / "data.txt", data);
  ASSERT_EQ(sorvik_test::run_sorvik(reference.path(), {"data.txt", "0.1"}).status, 0);

  const struct {
    std::vector<std::string> argv;
    int most;
  } cases[] = {
      {{SORVIK_BIN, "--threads", "2", "data.txt", "0.1"}, 1},
      {{SORVIK_BIN, "--per-gene", "--threads", "1", "data.txt", "0.1"}, 1},
      {{SORVIK_BIN, "--per-gene", "--threads", "3", "data.txt", "0.1"}, 3},
      {{kTaskset, "-c", "0,1", SORVIK_BIN, "--per-gene", "data.txt", "0.1"}, 2},
      {{kTaskset, "-c", "0", SORVIK_BIN, "--per-gene", "--threads=8", "data.txt", "0.1"}, 1},
  };
  for (const auto& c : cases) {
    if (c.argv[0] == kTaskset && !pinning) continue;
    std::string what;
    for (const std::string& arg : c.argv) what += arg + " ";
    SCOPED_TRACE(what);
    TempDir dir;
    write_file(dir / "data.txt", data);
    const testing_support::WatchedRun run = testing_support::run_watching_threads(c.argv, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_GE(run.most_threads, 1);
    EXPECT_LE(run.most_threads, c.most);
    EXPECT_EQ(read_file(dir / "TRN.dat"), read_file(reference / "TRN.dat"));
    EXPECT_EQ(read_file(dir / "TRN.lp"), read_file(reference / "TRN.lp"));
  }
}

}  // namespace
