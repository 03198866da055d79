// sorvik against a hostile machine and hostile input: a full disk when the
// model or the network is written, a read-only directory, too little memory
// for the counts, and a line far longer than the values it holds. Every time:
// a message naming the file and the reason, exit status 1, and an earlier
// TRN.lp and TRN.dat left exactly as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "output/small_filesystem.hpp"
#include "sorvik_program.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::RunResult;
using testing_support::SmallFilesystem;
using testing_support::TempDir;
using testing_support::write_file;

const std::string kCounts = "data.txt\nGenes: 2, TFs: 2, Samples: 3\n";

void prepare(const SmallFilesystem& disk) {
  write_file(disk / "data.txt", sorvik_test::fixture("worked_example.txt"));
  write_file(disk / "TRN.lp", "earlier model\n");
  write_file(disk / "TRN.dat", "earlier network\n");
}

void expect_earlier_files(const SmallFilesystem& disk) {
  EXPECT_EQ(read_file(disk / "TRN.lp"), "earlier model\n");
  EXPECT_EQ(read_file(disk / "TRN.dat"), "earlier network\n");
}

TEST(SorvikRobustness, AFullDiskWhenTheModelIsWrittenKeepsTheEarlierFiles) {
  SmallFilesystem disk;
  SKIP_WITHOUT_SMALL_FILESYSTEM(disk);
  prepare(disk);
  disk.fill();
  const RunResult run = sorvik_test::run_sorvik(disk.path(), {"data.txt", "0.1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, kCounts);
  EXPECT_NE(run.err.find("TRN.lp: cannot be written: No space left on device"), std::string::npos) << run.err;
  expect_earlier_files(disk);
  EXPECT_EQ(disk.other_entries({"data.txt", "TRN.lp", "TRN.dat", "filler"}), std::vector<std::string>{});
}

TEST(SorvikRobustness, AFullDiskWhenTheNetworkIsWrittenKeepsTheEarlierNetwork) {
  SmallFilesystem disk;
  SKIP_WITHOUT_SMALL_FILESYSTEM(disk);
  prepare(disk);
  // The solver runs as usual and leaves the disk full behind it.
  TempDir bin;
  write_file(bin / "glpsol",
             "#!/bin/sh\n/usr/bin/glpsol \"$@\" || exit $?\n"
             "dd if=/dev/zero of=filler bs=4096 2>/dev/null\nexit 0\n");
  fs::permissions(bin / "glpsol", fs::perms::owner_all);
  const RunResult run =
      sorvik_test::run_sorvik(disk.path(), {"data.txt", "0.1"}, {"PATH=" + bin.path().string() + ":/usr/bin:/bin"});
  EXPECT_EQ(run.status, 1);
  // The network is printed in full before the file is written.
  EXPECT_TRUE(std::regex_search(run.out, std::regex("\n(-?[0-9]+\\.[0-9]{6}\t){2}\n(-?[0-9]+\\.[0-9]{6}\t){2}\n$")))
      << run.out;
  EXPECT_NE(run.err.find("TRN.dat: cannot be written: No space left on device"), std::string::npos) << run.err;
  EXPECT_EQ(read_file(disk / "TRN.dat"), "earlier network\n");
  EXPECT_NE(read_file(disk / "TRN.lp"), "earlier model\n");
  EXPECT_EQ(disk.other_entries({"data.txt", "TRN.lp", "TRN.out", "TRN.dat", "filler"}), std::vector<std::string>{});
}

TEST(SorvikRobustness, AReadOnlyDirectoryKeepsTheEarlierFiles) {
  SmallFilesystem disk;
  SKIP_WITHOUT_SMALL_FILESYSTEM(disk);
  prepare(disk);
  ASSERT_TRUE(disk.make_read_only());
  const RunResult run = sorvik_test::run_sorvik(disk.path(), {"data.txt", "0.1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, kCounts);
  EXPECT_NE(run.err.find("TRN.lp: cannot be created: Read-only file system"), std::string::npos) << run.err;
  expect_earlier_files(disk);
}

TEST(SorvikRobustness, AnEndlessDataFileIsRefusedAtItsFirstLine) {
  TempDir dir;
  const RunResult run = sorvik_test::run_sorvik(dir.path(), {"/dev/zero", "0.1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "/dev/zero\n");
  EXPECT_NE(run.err.find("/dev/zero: line 1 is longer than 268435456 characters"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir / "TRN.lp"));
}

TEST(SorvikRobustness, MessagesShowBinaryAndEndlessTokensReadably) {
  const std::string head = "t\n1\nt\n1\nt\n2\nt\n";
  const struct {
    std::string data;
    const char* message;
    // clang-format off
  } cases[] = {
      {"t\n\x01\x02\n", "data.txt:2: the gene count '\\x01\\x02' is not an integer"},
      {head + std::string("1 \x02\x00z", 5) + "\nt\n1 2\n",
       "data.txt:8: value 1 of gene 0, '\\x02\\x00z', is not a finite decimal number"},
      {head + "1 " + std::string(100, '5') + "x\nt\n1 2\n",
       "value 1 of gene 0, '5555555555555555555555555555555555555555...', is not"},
  };
  // clang-format on
  for (const auto& c : cases) {
    TempDir dir;
    write_file(dir / "data.txt", c.data);
    const RunResult run = sorvik_test::run_sorvik(dir.path(), {"data.txt", "0.1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

// Runs sorvik under a limit of `kib` KiB of address space.
RunResult run_sorvik_with_memory(const TempDir& dir, const std::vector<std::string>& args, int kib) {
  std::string command = "ulimit -v " + std::to_string(kib) + " && exec " SORVIK_BIN;
  for (const auto& arg : args) command += " " + arg;
  return run_program("/bin/sh", {"-c", command}, dir.path());
}

TEST(SorvikRobustness, CountsTooLargeForTheMemoryAreRefusedBeforeAnyRowIsRead) {
  if (testing_support::kSanitizerBuild) GTEST_SKIP() << "an address-space limit and the sanitizers do not mix";
  TempDir dir;
  write_file(dir / "data.txt", "t\n3000\nt\n3000\nt\n3000\nt\n");
  write_file(dir / "TRN.dat", "earlier network\n");
  const RunResult run = run_sorvik_with_memory(dir, {"data.txt", "0.1"}, 100000);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "data.txt\nGenes: 3000, TFs: 3000, Samples: 3000\n");
  // (6000 x 3000 levels + 3 x 3000 x 3000) doubles.
  EXPECT_NE(run.err.find("data.txt:6: the counts need 360000000 bytes for the matrices"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir / "TRN.lp"));
  EXPECT_EQ(read_file(dir / "TRN.dat"), "earlier network\n");
}

TEST(SorvikRobustness, ALineOfManyMoreValuesThanSamplesCostsOnlyTheValuesTaken) {
  if (testing_support::kSanitizerBuild) GTEST_SKIP() << "an address-space limit and the sanitizers do not mix";
  // 15 million surplus values on one 30 MB line, read within 300 MB.
  std::string surplus;
  surplus.reserve(30 << 20);
  for (int k = 0; k < 15000000; ++k) surplus += "9 ";
  TempDir dir;
  write_file(dir / "data.txt", "t\n1\nt\n1\nt\n2\nt\n1 2 " + surplus + "\nt\n1 2\n");
  const RunResult run = run_sorvik_with_memory(dir, {"data.txt", "0.1"}, 300000);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(dir / "TRN.dat"), "1.000000\t\n");
}

// Per gene under limits so tight that no thread can be started beside the
// first: the run gives the network of the run without a limit, or stops
// with status 1 and a message; never an abort.
TEST(SorvikRobustness, PerGeneUnderATightMemoryLimitIsCorrectOrAFault) {
  if (testing_support::kSanitizerBuild) GTEST_SKIP() << "an address-space limit and the sanitizers do not mix";
  TempDir reference;
  write_file(reference / "data.txt", sorvik_test::fixture("worked_example.txt"));
  ASSERT_EQ(sorvik_test::run_sorvik(reference.path(), {"data.txt", "0.1"}).status, 0);
  int correct = 0;
  for (const int kib : {8000, 9000, 12000}) {
    SCOPED_TRACE(std::to_string(kib) + " KiB");
    TempDir dir;
    write_file(dir / "data.txt", sorvik_test::fixture("worked_example.txt"));
    const RunResult run = run_sorvik_with_memory(dir, {"--per-gene", "data.txt", "0.1"}, kib);
    if (run.status == 0) {
      ++correct;
      EXPECT_EQ(read_file(dir / "TRN.dat"), read_file(reference / "TRN.dat"));
    } else {
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_NE(run.err.find("sorvik: "), std::string::npos) << run.err;
    }
  }
  EXPECT_GT(correct, 0);
}

}  // namespace
