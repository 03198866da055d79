// The model has six decimals: data that are not zero but print as zero there
// are named on standard error, since the network is fitted to zeros.
#include <gtest/gtest.h>

#include <string>

#include "sorvik_program.hpp"

namespace {

using testing_support::TempDir;
using testing_support::write_file;

// Six decimals put the border at half of the last one: -4e-7 prints as zero and is named, while
// 6e-7 rounds up to 0.000001 and is not. In the scaled case all four levels vanish, and the first
// one named is a gene's, ahead of the TFs.
TEST(SorvikModelPrecision, ValuesThatPrintAsZeroAreNamed) {
  const struct {
    const char* what;
    const char* data;
    const char* weight;
    const char* warning;  // empty: none
    // clang-format off
  } cases[] = {
      {"ordinary data", "t\n1\nt\n1\nt\n2\nt\n1 2\nt\n1 2\n", "0.1", ""},
      {"data scaled by 1e-38", "t\n1\nt\n1\nt\n2\nt\n1e-38 2e-38\nt\n1e-38 2e-38\n", "0.1",
       "sorvik: warning: 4 values are not zero but written as 0.000000 in the model's six decimals (first: gene 0, "
       "sample 0, 1e-38); the network is fitted as if they were zero\n"},
      {"a TF level just below the last decimal", "t\n1\nt\n1\nt\n2\nt\n1 2\nt\n1 -4e-7\n", "0.1",
       "sorvik: warning: 1 value is not zero but written as 0.000000 in the model's six decimals (first: TF 0, "
       "sample 1, -4e-07); the network is fitted as if it were zero\n"},
      {"a level that rounds up", "t\n1\nt\n1\nt\n2\nt\n1 2\nt\n1 6e-7\n", "0.1", ""},
      {"a tiny penalty weight", "t\n1\nt\n1\nt\n2\nt\n1 2\nt\n1 2\n", "1e-9",
       "(first: the penalty weight, 1e-09)"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "data.txt", c.data);
    // Both ways of solving have to give the same warning for the same data.
    for (const bool per_gene : {false, true}) {
      std::vector<std::string> args = {"data.txt", c.weight};
      if (per_gene) args.push_back("--per-gene");
      const auto run = sorvik_test::run_sorvik(dir.path(), args);
      // The warning does not make the run fail.
      EXPECT_EQ(run.status, 0) << run.err;
      // Silence needs its own check, because searching for an empty text succeeds in any output.
      if (std::string(c.warning).empty()) {
        EXPECT_EQ(run.err, "");
      } else {
        // A search rather than a comparison, so a case may list just part of the warning, as the
        // one for the penalty weight does.
        EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
      }
    }
  }
}

}  // namespace
