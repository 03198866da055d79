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

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

using testing_support::kTaskset;

TEST(SorvikThreadBudget, NeverMoreThreadsThanTheBudget) {
  std::vector<double> network;
  const std::string data = sorvik_test::expression_file_text(sorvik_test::generate_problem(5, 40, 6, 24, 0.1, network));
  TempDir reference;
  write_file(reference / "data.txt", data);
  ASSERT_EQ(sorvik_test::run_sorvik(reference.path(), {"data.txt", "0.1"}).status, 0);
  testing_support::expect_within_budget(
      {
          {{SORVIK_BIN, "--threads", "2", "data.txt", "0.1"}, 1},
          {{SORVIK_BIN, "--per-gene", "--threads", "1", "data.txt", "0.1"}, 1},
          {{SORVIK_BIN, "--per-gene", "--threads", "3", "data.txt", "0.1"}, 3},
          {{kTaskset, "-c", "0,1", SORVIK_BIN, "--per-gene", "data.txt", "0.1"}, 2},
          {{kTaskset, "-c", "0", SORVIK_BIN, "--per-gene", "--threads=8", "data.txt", "0.1"}, 1},
      },
      [&](const TempDir& dir) { write_file(dir / "data.txt", data); },
      [&](const testing_support::BudgetCase&, const TempDir& dir) {
        EXPECT_EQ(read_file(dir / "TRN.dat"), read_file(reference / "TRN.dat"));
        EXPECT_EQ(read_file(dir / "TRN.lp"), read_file(reference / "TRN.lp"));
      });
}

}  // namespace
