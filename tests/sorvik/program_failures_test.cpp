// Every way a run can stop or end without an optimal network: the exit
// status, the message on standard error, what was printed and which of the
// three output files exist afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sorvik_program.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::write_file;

const std::string kGood = "t\n1\nt\n1\nt\n2\nt\n1 2\nt\n1 2\n";

// Solver stand-ins put first on the PATH.
const std::string kSolverFails = "#!/bin/sh\necho 'fake solver: cannot read model' >&2\nexit 1\n";
// Reports success without making TRN.out, so the exit status alone cannot be taken as proof of a
// report.
const std::string kSolverWritesNothing = "#!/bin/sh\nexit 0\n";
// The shell kills itself, so the run sees a solver ended by a signal and not by an exit status.
const std::string kSolverKilled = "#!/bin/sh\nkill -9 $$\n";

std::string solver_writing(const std::string& report) {
  return "#!/bin/sh\ncat > TRN.out <<'REPORT'\n" + report + "REPORT\n";
}
// Has no status line; a report built from it has to put one in front.
const std::string kTableHead =
    "Problem:\nRows: 2\nColumns: 8\nObjective: obj = 1\n\n   No. Column name  St   Activity\n";
// Lists both columns of the single gene and TF, so the report is complete and just its status is
// wrong. The strength it gives is 0.5 - 0 = 0.5.
const std::string kSolverUndefined = solver_writing(
    "Problem:\nRows: 2\nColumns: 8\nStatus:     UNDEFINED\nObjective: obj = 1\n\n"
    "   No. Column name  St   Activity\n     1 u(0,0) B 0.5 0\n     2 v(0,0) B 0 0\nEnd of output\n");
// The column line is well formed, but no table header comes before it.
const std::string kSolverNoHeader = solver_writing("Problem:\nStatus: OPTIMAL\n\n\n\n\n     1 u(0,0) B 0.5 0\n");
// The real solver's report, cut inside the column table (as a full disk or a
// solver stopped while writing leaves it).
const std::string kSolverCutReport =
    "#!/bin/sh\n/usr/bin/glpsol \"$@\" >/dev/null || exit 1\nhead -n 19 TRN.out > cut && mv cut TRN.out\n";
const std::string kSolverBadName = solver_writing("Status: OPTIMAL\n" + kTableHead + "     1 u(1,0) B 0.5 0\n");

// Decides what the run finds as glpsol: the installed one, nothing, a file without execute
// permission, or a script from the case.
enum class Solver { real, missing, not_executable, stand_in };

// One run and all that is expected of it. The fields with defaults come last, so that a case using
// the real solver in a fresh directory can leave them out.
struct Case {
  const char* name;
  std::optional<std::string> data;  // none: no data file
  std::vector<std::string> args;
  int status;
  const char* message;                   // part of standard error
  // Compared in full for the real and the missing solver; for the other two it is just the
  // required beginning.
  const char* out;                       // the whole of standard output
  std::vector<std::string> files_after;  // the output files this run wrote
  Solver solver = Solver::real;
  // When empty, the script that writes nothing is used.
  std::string stand_in = {};
  bool earlier_outputs = false;  // a previous run's TRN.lp, TRN.out and TRN.dat are present
};

// Sets up a directory and a PATH for the case, runs the program once, then checks the status, both
// streams and each of the three output files. Checks for files that should not exist matter as
// much here as those for files that should.
void run_case(const Case& c) {
  SCOPED_TRACE(c.name);
  TempDir dir;
  TempDir bin;
  if (c.data) write_file(dir / "data.txt", *c.data);
  if (c.earlier_outputs) {
    for (const char* name : {"TRN.lp", "TRN.out", "TRN.dat"}) write_file(dir / name, "earlier run\n");
  }
  // Left empty for the real solver, which adds no PATH of the test's own.
  std::vector<std::string> env;
  // The search must not go on to the real solver, except for a stand-in,
  // which needs the ordinary tools.
  if (c.solver == Solver::missing || c.solver == Solver::not_executable) env.push_back("PATH=" + bin.path().string());
  if (c.solver == Solver::stand_in) env.push_back("PATH=" + bin.path().string() + ":/usr/bin:/bin");
  if (c.solver == Solver::not_executable || c.solver == Solver::stand_in) {
    write_file(bin / "glpsol", c.stand_in.empty() ? kSolverWritesNothing : c.stand_in);
    // Without the execute bit the file is there but cannot be started, which gives a different
    // fault from a solver that is not found.
    fs::permissions(bin / "glpsol", c.solver == Solver::stand_in ? fs::perms::owner_all
                                                                 : fs::perms::owner_read | fs::perms::owner_write);
  }

  const auto run = sorvik_test::run_sorvik(dir.path(), c.args, env);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << "expected '" << c.message << "' in:\n" << run.err;
  if (c.solver == Solver::real || c.solver == Solver::missing) {
    EXPECT_EQ(run.out, c.out);
  } else {
    EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
  }
  for (const char* name : {"TRN.lp", "TRN.out", "TRN.dat"}) {
    // Tells whether this run should have produced the file, as opposed to one left from before.
    const bool written = std::find(c.files_after.begin(), c.files_after.end(), name) != c.files_after.end();
    // TRN.lp and TRN.dat are replaced whole or not at all, so an earlier one
    // that this run did not write stays as it was; an earlier TRN.out is
    // always removed, so that it cannot pass for this run's report.
    const bool kept = c.earlier_outputs && !written && std::string(name) != "TRN.out";
    EXPECT_EQ(fs::exists(dir / name), written || kept) << name;
    if (written && c.earlier_outputs) {
      // Existence proves nothing when an earlier file had the same name, so the content must have
      // changed as well.
      EXPECT_NE(testing_support::read_file(dir / name), "earlier run\n") << name;
    }
    if (kept) {
      EXPECT_EQ(testing_support::read_file(dir / name), "earlier run\n") << name;
    }
  }
}

// The data file is good in each case, so only the arguments can cause the fault. Standard output
// must stay empty and none of the output files may appear: the arguments are judged before the
// data file's name is printed.
TEST(SorvikFailures, UsageErrorsTouchNoFiles) {
  const std::string usage = "usage: sorvik EXPRESSION_FILE PENALTY_WEIGHT";
  // clang-format off
  const Case cases[] = {
      {"no arguments", kGood, {}, 2, "missing the expression data file and the penalty weight", "", {}},
      {"no weight", kGood, {"data.txt"}, 2, "missing the penalty weight", "", {}},
      {"weight of letters", kGood, {"data.txt", "abc"}, 2, "the penalty weight 'abc' is not a finite decimal number", "", {}},
      {"decimal comma", kGood, {"data.txt", "0,5"}, 2, "'0,5' is not a finite", "", {}},
      {"trailing text", kGood, {"data.txt", "1x"}, 2, "'1x' is not a finite", "", {}},
      {"empty weight", kGood, {"data.txt", ""}, 2, "'' is not a finite", "", {}},
      {"infinite weight", kGood, {"data.txt", "inf"}, 2, "'inf' is not a finite", "", {}},
      {"negative weight", kGood, {"data.txt", "-0.1"}, 2, "the penalty weight -0.1 is negative", "", {}},
      {"too many arguments", kGood, {"data.txt", "0.1", "extra"}, 2, "too many arguments", "", {}},
  };
  // clang-format on
  for (const auto& c : cases) {
    run_case(c);
  }
  // Every usage error shows the usage.
  TempDir dir;
  // Here the weight y is not a number. The missing file x plays no part, since the weight is
  // refused first.
  EXPECT_NE(sorvik_test::run_sorvik(dir.path(), {"x", "y"}).err.find(usage), std::string::npos);
}

TEST(SorvikFailures, FaultyDataFilesStopBeforeTheModelIsWritten) {
  // The cases keep pointers into this string, so it must outlive them and stay unchanged.
  const std::string counts = "data.txt\nGenes: 1, TFs: 1, Samples: 2\n";
  // clang-format off
  const Case cases[] = {
      {"no such file", std::nullopt, {"data.txt", "0.1"}, 1, "data.txt: cannot open the file: No such file", "data.txt\n", {}},
      {"empty file", "", {"data.txt", "0.1"}, 1, "data.txt: the file ends before line 1", "data.txt\n", {}},
      {"ends within the counts", "t\n1\nt\n", {"data.txt", "0.1"}, 1, "data.txt: the file ends before line 4, which should hold the TF count", "data.txt\n", {}},
      {"count line without a token", "t\n \r\n", {"data.txt", "0.1"}, 1, "data.txt:2: no gene count on this line", "data.txt\n", {}},
      {"count that is a word", "t\ngenes 2\n", {"data.txt", "0.1"}, 1, "data.txt:2: the gene count 'genes' is not an integer", "data.txt\n", {}},
      {"count that is not whole", "t\n1\nt\n1\nt\n2.5\n", {"data.txt", "0.1"}, 1, "data.txt:6: the sample count '2.5' is not an integer", "data.txt\n", {}},
      {"negative count", "t\n1\nt\n-1\nt\n2\nt\n1 2\nt\n", {"data.txt", "0.1"}, 1, "data.txt:4: the TF count -1 is negative",
       "data.txt\nGenes: 1, TFs: -1, Samples: 2\n", {}},
      {"no samples", "t\n1\nt\n1\nt\n0\nt\n\nt\n\n", {"data.txt", "0.1"}, 1, "data.txt:6: the sample count is 0 but there are 1 genes and 1 TFs",
       "data.txt\nGenes: 1, TFs: 1, Samples: 0\n", {}},
      {"missing text line before the TF rows", "t\n1\nt\n1\nt\n2\nt\n1 2\n", {"data.txt", "0.1"}, 1,
       "data.txt: the file ends before line 9, which should hold the text before the TF rows", counts.c_str(), {}},
      {"missing TF row", "t\n1\nt\n1\nt\n2\nt\n1 2\nt\n", {"data.txt", "0.1"}, 1,
       "data.txt: the file ends before line 10, which should hold the row of TF 0", counts.c_str(), {}},
      {"short row", "t\n1\nt\n1\nt\n2\nt\n1 2\nt\n1\n", {"data.txt", "0.1"}, 1, "data.txt:10: the row of TF 0 holds 1 of its 2 values",
       counts.c_str(), {}},
      {"NA value", "t\n1\nt\n1\nt\n2\nt\nNA 2\nt\n1 2\n", {"data.txt", "0.1"}, 1,
       "data.txt:8: value 0 of gene 0, 'NA', is not a finite decimal number", counts.c_str(), {}},
      {"decimal comma", "t\n1\nt\n1\nt\n2\nt\n1 2\nt\n1 3,5\n", {"data.txt", "0.1"}, 1, "data.txt:10: value 1 of TF 0, '3,5'",
       counts.c_str(), {}},
      {"a value that overflows", "t\n1\nt\n1\nt\n2\nt\n1 1e400\nt\n1 2\n", {"data.txt", "0.1"}, 1, "data.txt:8: value 1 of gene 0, '1e400'",
       counts.c_str(), {}},
      {"counts far beyond the file", "t\n2000000000\nt\n2000000000\nt\n2000000000\nt\n1 2\n", {"data.txt", "0.1"}, 1,
       "data.txt:6: the counts need 160000000000000000000 bytes for the matrices",
       "data.txt\nGenes: 2000000000, TFs: 2000000000, Samples: 2000000000\n", {}},
      {"earlier TRN.lp and TRN.dat stay as they were, TRN.out goes", "t\n1\nt\n1\nt\n2\nt\nabc 2\nt\n1 2\n", {"data.txt", "0.1"}, 1, "data.txt:8: value 0 of gene 0, 'abc'",
       counts.c_str(), {}, Solver::real, {}, true},
  };
  // clang-format on
  for (const auto& c : cases) {
    run_case(c);
  }
}

TEST(SorvikFailures, SolverFaultsAndReportFaultsWriteNoNetwork) {
  const char* out = "data.txt\nGenes: 1, TFs: 1, Samples: 2\n";
  const std::vector<std::string> args{"data.txt", "0.1"};
  // clang-format off
  const Case cases[] = {
      // Found before the work: nothing printed, no file written.
      {"solver not found", kGood, args, 1, "the solver glpsol was not found on the PATH", "", {}, Solver::missing},
      {"solver not executable", kGood, args, 1, "cannot start the solver glpsol: Permission denied", out, {"TRN.lp"},
       Solver::not_executable},
      {"solver fails", kGood, args, 1, "the solver glpsol failed with exit status 1", out, {"TRN.lp"}, Solver::stand_in,
       kSolverFails},
      {"solver killed", kGood, args, 1, "the solver glpsol was stopped by signal 9", out, {"TRN.lp"}, Solver::stand_in,
       kSolverKilled},
      {"no report, earlier one removed", kGood, args, 1, "the solver glpsol ended without writing its report TRN.out", out,
       {"TRN.lp"}, Solver::stand_in, kSolverWritesNothing, true},
      {"report without a header", kGood, args, 1, "TRN.out: malformed report: no column table header", out,
       {"TRN.lp", "TRN.out"}, Solver::stand_in, kSolverNoHeader},
      {"report with a gene index out of range", kGood, args, 1,
       "TRN.out:8: malformed report: the column name 'u(1,0)'", out, {"TRN.lp", "TRN.out"}, Solver::stand_in,
       kSolverBadName},
      {"solver past the time limit", kGood, {"data.txt", "0.1", "--solver-time-limit", "0.2"}, 1,
       "the solver glpsol did not finish within the time limit of 0.2 seconds and was stopped", out, {"TRN.lp"},
       Solver::stand_in, "#!/bin/sh\nexec sleep 60\n"},
      {"report cut inside the column table", kGood, args, 1,
       "TRN.out: malformed report: the column v(0,0) is not listed (the report is incomplete)", out,
       {"TRN.lp", "TRN.out"}, Solver::stand_in, kSolverCutReport},
  };
  // clang-format on
  for (const auto& c : cases) {
    run_case(c);
  }
}

// Status 3 sets this apart from a fault: the report could be read, so the network is written and
// printed, but the solver did not call it optimal.
TEST(SorvikFailures, ANonOptimalReportStillGivesTheNetworkWithStatus3) {
  const Case c{"status UNDEFINED",
               kGood,
               {"data.txt", "0.1"},
               3,
               "the solver found no optimal solution (status UNDEFINED)",
               "data.txt\nGenes: 1, TFs: 1, Samples: 2\n",
               {"TRN.lp", "TRN.out", "TRN.dat"},
               Solver::stand_in,
               kSolverUndefined};
  run_case(c);
  TempDir dir;
  write_file(dir / "data.txt", kGood);
  TempDir bin;
  write_file(bin / "glpsol", kSolverUndefined);
  fs::permissions(bin / "glpsol", fs::perms::owner_all);
  const auto run = sorvik_test::run_sorvik(dir.path(), {"data.txt", "0.1"}, {"PATH=" + bin.path().string() + ":/bin"});
  // One gene and one TF give a single line: the strength with six decimals, a tab and the line
  // end.
  EXPECT_EQ(testing_support::read_file(dir / "TRN.dat"), "0.500000\t\n");
  // The same network line must close standard output, after the file name and the counts.
  EXPECT_EQ(run.out, "data.txt\nGenes: 1, TFs: 1, Samples: 2\n0.500000\t\n");
}

}  // namespace
