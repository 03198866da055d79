// quarn's console form of simplx (quarn/simplex/simplx.hpp): the refusal on
// standard error, the console pauses and the variable count line in their
// order, fed from standard input, and the solve itself, which is lp::simplx's.
#include <gtest/gtest.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "quarn/simplex/simplx.hpp"
#include "support/tableau_builder.hpp"
#include "support/test_support.hpp"

namespace {

using simplex_testing::LinearProgram;
using simplex_testing::same_bits;
using simplex_testing::Sense;
using simplex_testing::Tableau;

std::string var_count_line(std::int32_t n) {
  std::string digits = std::to_string(n);
  return std::string(12 - digits.size(), ' ') + digits + "\n";
}

// Standard input read from a file for the scope of the object, so that the
// console pause can be fed; the original input comes back afterwards.
class StdinFromText {
 public:
  explicit StdinFromText(const std::string& text) : saved_fd_(dup(0)) {
    testing_support::write_file(dir_ / "stdin.txt", text);
    EXPECT_NE(std::freopen((dir_ / "stdin.txt").c_str(), "r", stdin), nullptr);
  }
  ~StdinFromText() {
    __fpurge(stdin);
    dup2(saved_fd_, 0);
    close(saved_fd_);
    clearerr(stdin);
  }
  StdinFromText(const StdinFromText&) = delete;
  StdinFromText& operator=(const StdinFromText&) = delete;

 private:
  testing_support::TempDir dir_;
  int saved_fd_;
};

// One console call: what it wrote on each stream, and its result.
struct ConsoleRun {
  std::string out;
  std::string err;
  lp::SimplexResult result;
};

template <typename Real = float>
ConsoleRun run_console(Tableau<Real>& t, std::int32_t m, std::int32_t n, lp::RowKinds kinds,
                       const std::string& stdin_text, quarn::VarCountLine line = quarn::VarCountLine::written) {
  std::vector<std::int32_t> nonbasic(static_cast<std::size_t>(n > 0 ? n : 1));
  std::vector<std::int32_t> basic(static_cast<std::size_t>(m > 0 ? m : 1));
  ConsoleRun run;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  {
    StdinFromText in(stdin_text);
    run.result = quarn::simplx(t.view(m, n), kinds, lp::Basis{nonbasic.data(), basic.data()}, {}, line);
  }
  run.err = testing::internal::GetCapturedStderr();
  run.out = testing::internal::GetCapturedStdout();
  return run;
}

struct PauseInput {
  const char* name;
  std::string stdin_text;    // for one pause
  std::string typed_output;  // what the typed command writes, between the two messages
};

// clang-format off
const PauseInput kPauseInputs[] = {
    {"no input at all", "", ""},
    {"an empty line", "\n", ""},
    {"a command line, then an empty line", "echo typed-command\n\n", "typed-command\n"},
};
// clang-format on

std::string pause_output(const std::string& message, const PauseInput& input) {
  const std::string line = " " + message + "\n";
  return input.typed_output.empty() ? line : line + input.typed_output + line;
}

const char kCountsPause[] = "bad input constraint counts in simplx";
const char kTableauPause[] = "bad input tableau in simplx";
constexpr std::int32_t kAnyOutcome = -99;  // a case that checks only that the outcome is lp::simplx's

// The messages in their order: the counts pause, the variable count line,
// then one pause per negative right-hand side in row order; each pause reads
// its own input.
TEST(ConsoleSimplx, PausesAndCountLineComeInTheirOrderBeforeTheSolve) {
  struct Case {
    const char* name;
    LinearProgram program;
    lp::RowKinds kinds;
    int counts_pauses;
    int tableau_pauses;
    std::int32_t outcome;
  };
  // clang-format off
  const Case cases[] = {
      {"counts that do not add up", {{1, 1}, {{Sense::le, {1, 2}, 4}}}, {1, 2, 0}, 1, 0, 0},
      {"two negative right-hand sides",
       {{-1, -1}, {{Sense::le, {1, 0}, -1}, {Sense::le, {0, 1}, 2}, {Sense::le, {1, 1}, -3}}},
       {3, 0, 0},
       0,
       2,
       0},
      {"both", {{-1, -1}, {{Sense::le, {1, 0}, -1}, {Sense::le, {0, 1}, 2}}}, {0, 3, 0}, 1, 1, kAnyOutcome},
  };
  // clang-format on
  for (const Case& c : cases) {
    for (const PauseInput& input : kPauseInputs) {
      const std::string what = std::string(c.name) + ", " + input.name;
      std::string stdin_text;
      for (int k = 0; k < c.counts_pauses + c.tableau_pauses; ++k) stdin_text += input.stdin_text;
      auto t = c.program.tableau<float>();
      auto expected_tableau = c.program.tableau<float>();
      const ConsoleRun run = run_console(t, c.program.row_count(), c.program.var_count(), c.kinds, stdin_text);
      std::string expected;
      for (int k = 0; k < c.counts_pauses; ++k) expected += pause_output(kCountsPause, input);
      expected += var_count_line(c.program.var_count());
      for (int k = 0; k < c.tableau_pauses; ++k) expected += pause_output(kTableauPause, input);
      EXPECT_EQ(run.out, expected) << what;
      EXPECT_EQ(run.err, "") << what;
      // The solve is lp::simplx's, to the bit.
      std::vector<std::int32_t> nonbasic(static_cast<std::size_t>(c.program.var_count()));
      std::vector<std::int32_t> basic(static_cast<std::size_t>(c.program.row_count()));
      const lp::SimplexResult plain = lp::simplx(expected_tableau.view(c.program.row_count(), c.program.var_count()),
                                                 c.kinds, lp::Basis{nonbasic.data(), basic.data()});
      EXPECT_EQ(run.result.outcome, plain.outcome) << what;
      if (c.outcome != kAnyOutcome) {
        EXPECT_EQ(run.result.outcome, c.outcome) << what;
      }
      EXPECT_TRUE(same_bits(t.data, expected_tableau.data)) << what;
    }
  }
}

TEST(ConsoleSimplx, WritesTheVariableCountLineUnlessAskedNot) {
  const LinearProgram wide{std::vector<double>(150, -1.0), {}};
  auto t = wide.tableau<float>();
  EXPECT_EQ(run_console(t, 0, 150, {}, "").out, "         150\n");
  const LinearProgram small{{1}, {{Sense::le, {1}, -1}}};
  auto s = small.tableau<float>();
  // Asked not to, it still pauses.
  EXPECT_EQ(run_console(s, 1, 1, {1, 0, 0}, "", quarn::VarCountLine::omitted).out,
            std::string(" ") + kTableauPause + "\n");
}

TEST(ConsoleSimplx, RefusalIsOneLineOnStandardErrorAndNothingElse) {
  // Counts that do not add up and a right-hand side below zero, in storage
  // one row short: the refusal comes first and alone.
  Tableau<float> t(3, 3, -1.0f);
  const Tableau<float> before = t;
  const ConsoleRun run = run_console(t, 2, 2, {0, 0, 5}, "echo typed-command\n");
  EXPECT_EQ(run.err,
            "simplx: row capacity less than row count + 2 (rows 2, variables 2, row capacity 3, column capacity 3); "
            "nothing solved\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.result.outcome, -1);
  EXPECT_TRUE(same_bits(t.data, before.data));
}

}  // namespace
