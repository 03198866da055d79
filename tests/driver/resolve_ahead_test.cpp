// The re-solve that runs ahead on a second core changes nothing: quarn's
// output, messages and TRN.dat are the same byte for byte when the process
// may use one core only (nothing runs ahead), both where the
// single-precision solve is accepted and where it is solved again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "driver/generated_study.hpp"
#include "support/test_support.hpp"

namespace {

using generated::StudyRecipe;
using generated::Units;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::write_file;

constexpr char kTaskset[] = "/usr/bin/taskset";

struct Outputs {
  RunResult run;
  std::string network_file;
};

Outputs run_quarn(const std::string& input_txt, bool one_core) {
  TempDir dir;
  write_file(dir / "input.txt", input_txt);
  Outputs outputs;
  outputs.run = one_core ? run_program(kTaskset, {"-c", "0", QUARN_BIN}, dir.path(), std::string())
                         : run_program(QUARN_BIN, {}, dir.path(), std::string());
  outputs.network_file = read_file(dir / "TRN.dat");
  return outputs;
}

TEST(ResolveAhead, OneCoreOrMoreGiveTheSameRun) {
  if (!std::filesystem::exists(kTaskset) ||
      run_program(kTaskset, {"-c", "0", "/bin/true"}, ".", std::string()).status != 0)
    GTEST_SKIP() << "taskset cannot pin a process here";
  int resolved = 0;
  int accepted = 0;
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    for (const Units units : {Units::small, Units::natural}) {
      const std::string input = generated::generate_study(StudyRecipe{seed, units, 0.1}).input_txt;
      const Outputs pinned = run_quarn(input, true);
      const Outputs free = run_quarn(input, false);
      SCOPED_TRACE("seed " + std::to_string(seed));
      EXPECT_EQ(pinned.run.status, 0) << pinned.run.err;
      EXPECT_EQ(pinned.run.out, free.run.out);
      EXPECT_EQ(pinned.run.err, free.run.err);
      EXPECT_EQ(pinned.network_file, free.network_file);
      (pinned.run.err.find("solved again in double precision") != std::string::npos ? resolved : accepted) += 1;
    }
  }
  EXPECT_GT(resolved, 0);
  EXPECT_GT(accepted, 0);
}

}  // namespace
