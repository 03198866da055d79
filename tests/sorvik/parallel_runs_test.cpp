// Runs started side by side in one directory (a penalty sweep with `&`) take
// turns: each prints and writes its own network, and TRN.dat ends as the
// whole network of one of them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "sorvik_program.hpp"

namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// The network a run printed: its last `genes` lines.
std::string printed_network(const std::string& out, int genes) {
  // Steps back over genes + 1 line ends, the first being the one that closes the output. With
  // genes = 1 and "a\nb\n" it stops at index 3, then at index 1, and returns "b\n". If the output
  // is nothing but the network, the last search finds no line end and the whole text is returned.
  std::size_t at = out.size();
  for (int line = 0; line <= genes && at > 0; ++line) at = out.rfind('\n', at - 1);
  return at == std::string::npos ? out : out.substr(at + 1);
}

TEST(SorvikParallelRuns, RunsInOneDirectoryTakeTurnsAndEachGetsItsOwnNetwork) {
  struct Run {
    std::string data;
    std::string options;
    std::string network;  // printed by the run alone
  };
  std::vector<Run> runs;
  // One of the four runs solves gene by gene, so the turns are also tested between the two modes.
  const char* options[] = {"", "", "--per-gene", ""};
  for (int k = 0; k < 4; ++k) {
    std::vector<double> truth;
    // A different seed for each run gives each its own data, so that a network taken from another
    // run would show.
    const auto problem = sorvik_test::generate_problem(100 + k, 12, 5, 20, 0.1, truth);
    runs.push_back({sorvik_test::expression_file_text(problem), options[k], {}});
    TempDir alone;
    write_file(alone / "data.txt", runs.back().data);
    // The reference run leaves out the options: the per-gene run is held to the whole-model
    // network too.
    const auto run = sorvik_test::run_sorvik(alone.path(), {"data.txt", "0.1"});
    ASSERT_EQ(run.status, 0) << run.err;
    runs.back().network = read_file(alone / "TRN.dat");
  }

  TempDir shared;
  for (std::size_t k = 0; k < runs.size(); ++k)
    write_file(shared / ("data" + std::to_string(k) + ".txt"), runs[k].data);
  // Each run becomes a background group with its own output, error and status file. The closing
  // wait keeps the shell until all have ended, but does not pass on their exit statuses, which is
  // why each group records its own.
  std::string command = "cd '" + shared.path().string() + "' && (";
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const std::string n = std::to_string(k);
    command += "{ " + std::string(SORVIK_BIN) + " " + runs[k].options + " data" + n + ".txt 0.1 >out" + n + " 2>err" +
               n + "; echo $? >status" + n + "; } & ";
  }
  command += "wait)";
  // The directory is kept between rounds, so later rounds start with the files of earlier ones.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(std::system(command.c_str()), 0);
    bool dat_is_one_of_them = false;
    for (std::size_t k = 0; k < runs.size(); ++k) {
      const std::string n = std::to_string(k);
      EXPECT_EQ(read_file(shared / ("status" + n)), "0\n") << read_file(shared / ("err" + n));
      EXPECT_EQ(printed_network(read_file(shared / ("out" + n)), 12), runs[k].network) << "run " << k;
      const std::string err = read_file(shared / ("err" + n));
      // Whether a run has to wait depends on timing, so both silence and the waiting message are
      // accepted.
      EXPECT_TRUE(err.empty() ||
                  err == "sorvik: another run is using this directory (its TRN.dat); waiting for it to end\n")
          << err;
      dat_is_one_of_them = dat_is_one_of_them || read_file(shared / "TRN.dat") == runs[k].network;
    }
    EXPECT_TRUE(dat_is_one_of_them);
  }
}

}  // namespace
