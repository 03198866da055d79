// quarn against hostile input and a hostile machine: every fuzz finding kept
// in fuzz/findings, truncated and binary input, counts far beyond the file,
// a full disk, a read-only directory and too little memory. Every time: no
// crash and no hang, a message and a non-zero exit where the run cannot end
// well, and no TRN.dat that is half written or not this run's.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "driver/busy_study.hpp"
#include "driver/example_file.hpp"
#include "lp/simplex.hpp"
#include "output/small_filesystem.hpp"
#include "quarn/driver/input_file.hpp"
#include "quarn/driver/lp_assembly.hpp"
#include "quarn/driver/tableau.hpp"
#include "support/reference_simplex.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::RunResult;
using testing_support::SmallFilesystem;
using testing_support::TempDir;
using testing_support::write_file;

const fs::path kFindings = fs::path(EXAMPLES_DIR).parent_path() / "fuzz" / "findings";
const std::string kExample = read_file(fs::path(EXAMPLES_DIR) / "quarn" / "input.txt");

// Runs quarn in `dir` on what input.txt already holds, stopped after a minute
// so that a hang fails the test instead of blocking it (status 124).
RunResult run_quarn_in(const fs::path& dir) { return run_program("/usr/bin/timeout", {"60", QUARN_BIN}, dir); }

RunResult run_quarn(const TempDir& dir, const std::string& input_txt) {
  write_file(dir / "input.txt", input_txt);
  return run_quarn_in(dir.path());
}

// Under a limit of `kib` KiB of address space (not in a sanitizer build,
// whose shadow memory needs far more).
RunResult run_quarn_with_memory(const TempDir& dir, const std::string& input_txt, int kib,
                                const std::string& options = "") {
  write_file(dir / "input.txt", input_txt);
  return run_program("/bin/sh", {"-c", "ulimit -v " + std::to_string(kib) + " && exec " QUARN_BIN " " + options},
                     dir.path());
}

std::vector<fs::path> files_in(const fs::path& dir) {
  std::vector<fs::path> files;
  if (fs::is_directory(dir)) {
    for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
  }
  return files;
}

// What every run must show: a known status, a message whenever it is not 0,
// and a TRN.dat of one whole line per gene whenever a network was reported.
void expect_sound_run(const RunResult& run, const TempDir& dir, const std::string& input_txt) {
  ASSERT_TRUE(run.status == 0 || run.status == 1 || run.status == 3) << "status " << run.status << "\n" << run.err;
  if (run.status != 0) {
    EXPECT_NE(run.err, "");
  }
  if (run.status == 1) return;
  std::istringstream in(input_txt);
  quarn::Study study;
  quarn::InputFault fault;
  ASSERT_TRUE(quarn::read_input(in, study, fault)) << fault.message;
  const std::string network = read_file(dir / "TRN.dat");
  const std::size_t line = 25 * static_cast<std::size_t>(study.tf_count) + (study.tf_count == 0 ? 4 : 2);
  EXPECT_EQ(network.size(), line * static_cast<std::size_t>(study.gene_count));
}

TEST(QuarnRobustness, EveryFuzzFindingEndsInASoundRun) {
  std::vector<fs::path> findings = files_in(kFindings / "quarn_run");
  for (const auto& file : files_in(kFindings / "quarn_input")) findings.push_back(file);
  ASSERT_FALSE(findings.empty()) << "no findings in " << kFindings;
  for (const auto& finding : findings) {
    SCOPED_TRACE(finding.filename().string());
    TempDir dir;
    const std::string input = read_file(finding);
    expect_sound_run(run_quarn(dir, input), dir, input);
  }
}

TEST(QuarnRobustness, ASimplexThatGoesRoundInCirclesIsSolvedAgainInDouble) {
  // A right-hand side of 2e10 beside one of 2 in single precision: phase one
  // undid its own exchanges for ever before the solver learnt to give up.
  TempDir dir;
  const RunResult run = run_quarn(dir, read_file(kFindings / "quarn_run" / "float_rounding_cycles_the_simplex"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("solved again in double precision"), std::string::npos) << run.err;
  EXPECT_EQ(read_file(dir / "TRN.dat").substr(0, 25), " 10000100000.000000000000");
}

TEST(QuarnRobustness, TheSimplexGivesUpOnThatProgramInsteadOfCycling) {
  std::istringstream in(read_file(kFindings / "quarn_run" / "float_rounding_cycles_the_simplex"));
  quarn::Study study;
  quarn::InputFault fault;
  ASSERT_TRUE(quarn::read_input(in, study, fault)) << fault.message;
  // Both forms of the method keep the phase objective where the guard looks.
  for (const auto method : {&lp::simplx<float>, &simplex_testing::reference_simplx<float>}) {
    SCOPED_TRACE(method == &lp::simplx<float> ? "sparse exchange" : "dense exchange");
    quarn::Tableau<float> tableau;
    ASSERT_TRUE(quarn::create_tableau(study.constraint_count, study.variable_count, tableau));
    quarn::assemble_tableau(study, tableau);
    std::vector<std::int32_t> nonbasic(static_cast<std::size_t>(study.variable_count));
    std::vector<std::int32_t> basic(static_cast<std::size_t>(study.constraint_count));
    const lp::Tableau<float> view{tableau.entries.data(), study.constraint_count, study.variable_count,
                                  tableau.row_capacity, tableau.col_capacity};
    const lp::SimplexResult r =
        method(view, {0, 0, study.constraint_count}, lp::Basis{nonbasic.data(), basic.data()}, {});
    EXPECT_EQ(r.outcome, lp::kOutcomeStalled);
  }
}

TEST(QuarnRobustness, EveryTruncationOfTheExampleIsAFaultWithALine) {
  // Without its END line no prefix is a study; the reader must say where the
  // file ended, whatever step it was in.
  for (std::size_t length = 0; length + 4 < kExample.size(); ++length) {
    std::istringstream in(kExample.substr(0, length));
    quarn::Study study;
    quarn::InputFault fault;
    ASSERT_FALSE(quarn::read_input(in, study, fault)) << "prefix of " << length << " bytes";
    ASSERT_GT(fault.line, 0) << "prefix of " << length << " bytes: " << fault.message;
    ASSERT_FALSE(fault.message.empty());
  }
}

std::string many_lines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += "a\n";
  return lines;
}

TEST(QuarnRobustness, HostileInputsStopWithAMessageAndNoNetworkFile) {
  std::mt19937 random(7);
  std::string binary(4096, '\0');
  for (char& c : binary) c = static_cast<char>(random());
  const std::string head = "w\n0.5\nl\n0\nc\n1\ng\n";
  const struct {
    const char* what;
    std::string input;
    const char* message;
    // clang-format off
  } cases[] = {
      {"binary bytes", binary, "input.txt: line "},
      {"binary bytes after the head", kExample.substr(0, 200) + binary, "input.txt: line "},
      {"an empty file", "", "line 1: end of file before the END line"},
      {"a caption of 8 MB without a line end", std::string(8 << 20, 'x'), "line 2: end of file"},
      {"a gene count far beyond the file", head + "2147483647\nnames\ng1\n", "end of file before the END line"},
      {"a gene count beyond 32 bits", head + "4294967296\n", "\"4294967296\" is not an integer"},
      {"a gene count of control bytes", head + std::string("\x01\x00\x7f", 3) + "\n",
       "line 8: \"\\x01\\x00\\x7f\" is not an integer"},
      {"a gene count of 100 digits and a letter", head + std::string(100, '7') + "x\n",
       "line 8: \"7777777777777777777777777777777777777777...\" is not an integer"},
      {"a time-point count far beyond the tables", head + "1\nn\ng\nt\n1\nn\nf\nset\nc\nc\n1 2147483647\n",
       "2147483647 time points, more than the 50"},
      {"genes times TFs beyond 32 bits", head + "70000\nnames\n" + many_lines(70000) + "t\n70000\n",
       "2 x genes x TFs = 9800000000 variables"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "TRN.dat", "earlier");
    const RunResult run = run_quarn(dir, c.input);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(read_file(dir / "TRN.dat"), "earlier");
  }
}

TEST(QuarnRobustness, AnEndlessInputIsRefusedAtItsFirstLine) {
  TempDir dir;
  fs::create_symlink("/dev/zero", dir / "input.txt");
  const RunResult run = run_quarn_in(dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("input.txt: line 1: the line is longer than 268435456 characters"), std::string::npos)
      << run.err;
}

TEST(QuarnRobustness, AFullDiskKeepsTheEarlierNetworkFile) {
  SmallFilesystem disk;
  SKIP_WITHOUT_SMALL_FILESYSTEM(disk);
  write_file(disk / "input.txt", example_file::text());
  write_file(disk / "TRN.dat", "earlier");
  disk.fill();
  const RunResult run = run_quarn_in(disk.path());
  EXPECT_EQ(run.status, 1);
  // The console report is complete; only the file is missing.
  EXPECT_EQ(run.out, read_file(fs::path(FIXTURES_DIR) / "driver" / "documented_example" / "stdout.txt"));
  EXPECT_NE(run.err.find("TRN.dat: cannot be written: No space left on device"), std::string::npos) << run.err;
  EXPECT_EQ(read_file(disk / "TRN.dat"), "earlier");
  EXPECT_EQ(disk.other_entries({"input.txt", "TRN.dat", "filler"}), std::vector<std::string>{});
}

TEST(QuarnRobustness, AReadOnlyDirectoryKeepsTheEarlierNetworkFile) {
  SmallFilesystem disk;
  SKIP_WITHOUT_SMALL_FILESYSTEM(disk);
  write_file(disk / "input.txt", example_file::text());
  write_file(disk / "TRN.dat", "earlier");
  ASSERT_TRUE(disk.make_read_only());
  const RunResult run = run_quarn_in(disk.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("TRN.dat: cannot be created: Read-only file system"), std::string::npos) << run.err;
  EXPECT_EQ(read_file(disk / "TRN.dat"), "earlier");
}

// G genes and F TFs with names, then one data set of n time points whose
// rows are each cut short by a slash, so that the file stays small.
std::string slashed_study(int genes, int tfs, int n) {
  std::string file = "w\n0.5\nl\n0\nc\n1\ng\n" + std::to_string(genes) + "\nnames\n";
  for (int i = 0; i < genes; ++i) file += "g\n";
  file += "t\n" + std::to_string(tfs) + "\nnames\n";
  for (int j = 0; j < tfs; ++j) file += "f\n";
  file += "set\nc\nc\n" + std::to_string(genes) + " " + std::to_string(n) + "\nt\n";
  for (int t = 0; t < n; ++t) file += std::to_string(t) + " ";
  file += "\ns\n0\ng\n";
  for (int i = 0; i < genes; ++i) file += "/\n";
  file += "tf\n";
  for (int j = 0; j < tfs; ++j) file += "/\n";
  return file + "END\n";
}

TEST(QuarnRobustness, TooLittleMemoryIsRefusedBeforeItIsTaken) {
  if (testing_support::kSanitizerBuild) GTEST_SKIP() << "an address-space limit and the sanitizers do not mix";
  {
    // 400000 genes of 50 points: 480 MB of tables from a 1.6 MB file.
    SCOPED_TRACE("tables");
    TempDir dir;
    const RunResult run = run_quarn_with_memory(dir, slashed_study(400000, 1, 50), 200000);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("data set 1: the level and slope tables would need"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "TRN.dat"));
  }
}

// The default run keeps one tableau per gene, not the whole tableau, so a
// study whose whole tableau is beyond the address-space limit still runs.
TEST(QuarnRobustness, TheWholeTableauIsNeverAllocated) {
  if (testing_support::kSanitizerBuild) GTEST_SKIP() << "an address-space limit and the sanitizers do not mix";
  // 60 genes and TFs of 50 points: M = 2940, N = 13080, a whole tableau of 154 MB.
  TempDir dir;
  const RunResult run = run_quarn_with_memory(dir, slashed_study(60, 60, 50), 100000);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("       13080        2940\n       13080\n           0\n", 0), 0u) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::exists(dir / "TRN.dat"));
}

// Under any memory limit a run either gives the network of the run without
// one, or stops with status 1 and a message and leaves the earlier TRN.dat:
// never a crash, and never a network that is not a solution because memory
// ran out. The limits run from one where the re-solve cannot get its
// blocks to one where every solve fits, in both modes.
TEST(QuarnRobustness, UnderAMemoryLimitARunIsCorrectOrAFault) {
  if (testing_support::kSanitizerBuild) GTEST_SKIP() << "an address-space limit and the sanitizers do not mix";
  const std::string input = busy::study();
  int faults = 0;  // over both modes: the per-gene mode needs so little that it may never fail
  for (const char* options : {"", "--per-gene"}) {
    TempDir reference;
    write_file(reference / "input.txt", input);
    const RunResult free =
        run_program(QUARN_BIN, options[0] == '\0' ? std::vector<std::string>{} : std::vector<std::string>{options},
                    reference.path());
    ASSERT_EQ(free.status, 0) << free.err;
    const std::string network = read_file(reference / "TRN.dat");
    int correct = 0;
    for (const int kib : {12000, 16000, 20000, 30000, 40000, 50000, 60000, 80000, 120000, 200000}) {
      SCOPED_TRACE(std::string(options) + " under " + std::to_string(kib) + " KiB");
      TempDir dir;
      write_file(dir / "TRN.dat", "earlier");
      const RunResult run = run_quarn_with_memory(dir, input, kib, options);
      if (run.status == 0) {
        ++correct;
        EXPECT_EQ(run.out, free.out);
        EXPECT_EQ(read_file(dir / "TRN.dat"), network);
      } else {
        ++faults;
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("quarn: "), std::string::npos);
        EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
        EXPECT_EQ(read_file(dir / "TRN.dat"), "earlier");
      }
    }
    EXPECT_GT(correct, 0);
  }
  EXPECT_GT(faults, 0);
}

}  // namespace
