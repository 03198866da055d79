// quarn's thread budget through the program: in both modes the process never
// has more threads than --threads allows, nor more than the cores it may run
// on when --threads is not given (taskset restricts them), counted from
// /proc while it runs; the run is the same as with every core.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/busy_study.hpp"
#include "support/test_support.hpp"
#include "support/thread_watch.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

using testing_support::BudgetCase;
using testing_support::kTaskset;

// Runs every case on the busy study; the whole-study runs must give the
// network of the run on every core.
void expect_within_budget(const std::vector<BudgetCase>& cases) {
  const std::string input = busy::study();
  TempDir reference;
  write_file(reference / "input.txt", input);
  ASSERT_EQ(testing_support::run_program(QUARN_BIN, {}, reference.path()).status, 0);
  const std::string network = read_file(reference / "TRN.dat");
  testing_support::expect_within_budget(
      cases, [&](const TempDir& dir) { write_file(dir / "input.txt", input); },
      [&](const BudgetCase& c, const TempDir& dir) {
        if (std::find(c.argv.begin(), c.argv.end(), "--per-gene") == c.argv.end()) {
          EXPECT_EQ(read_file(dir / "TRN.dat"), network);
        }
      });
}

TEST(QuarnThreadBudget, NeverMoreThreadsThanTheBudget) {
  expect_within_budget({
      {{QUARN_BIN, "--threads", "1"}, 1},
      {{QUARN_BIN, "--per-gene", "--threads", "1"}, 1},
      {{QUARN_BIN, "--per-gene", "--threads", "3"}, 3},
      {{kTaskset, "-c", "0", QUARN_BIN}, 1},
      {{kTaskset, "-c", "0,1", QUARN_BIN, "--per-gene"}, 2},
      {{kTaskset, "-c", "0,1", QUARN_BIN, "--per-gene", "--threads", "8"}, 2},
  });
}

// The whole-study run with room for helpers: the single-precision solve, the
// re-solve started ahead and the runs ahead of both share the budget. This
// needs the solver's runs ahead to claim their helpers from the budget
// (lp/block_run_ahead.hpp on common::parallel_for); until they do
// they start their helpers beside it.
TEST(QuarnThreadBudget, TheWholeStudyRunAndItsRunsAheadShareTheBudget) {
  expect_within_budget({
      {{QUARN_BIN, "--threads", "2"}, 2},
      {{QUARN_BIN, "--threads", "3"}, 3},
      {{kTaskset, "-c", "0,1", QUARN_BIN}, 2},
  });
}

}  // namespace
