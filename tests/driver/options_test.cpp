// quarn's options: the named edge list and drawing of a run, byte for byte
// and through Graphviz, --help and --version, and every way the options can
// go wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "driver/example_file.hpp"
#include "netexport/dot_drawing.hpp"
#include "netexport/named_network.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::count_occurrences;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::write_file;

const fs::path kDocumented = fs::path(FIXTURES_DIR) / "driver" / "documented_example";

RunResult run_quarn(const TempDir& dir, const std::vector<std::string>& args,
                    const std::vector<std::string>& env = {}) {
  return run_program(QUARN_BIN, args, dir.path(), std::nullopt, env);
}

using Row = std::vector<std::string>;
using testing_support::read_tsv;

TEST(QuarnOptions, DocumentedExampleEdgeListByteForByteAndItsDrawing) {
  TempDir dir;
  fs::copy_file(kDocumented / "input.txt", dir / "input.txt");
  const RunResult run = run_quarn(dir, {"--edges", "edges.tsv", "--dot=network.dot"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The report and TRN.dat are those of a run without options.
  EXPECT_EQ(run.out, read_file(kDocumented / "stdout.txt"));
  EXPECT_EQ(read_file(dir / "TRN.dat"), read_file(kDocumented / "TRN.dat"));
  // a(1, 1) = 1 is the only edge.
  EXPECT_EQ(read_file(dir / "edges.tsv"), "regulator\ttarget\tstrength\tsign\ntf1\tg1\t1\t+1\n");
  // The drawing is netexport's (tests/netexport checks its text) of that
  // network, with the study's names.
  const netexport::NamedNetwork network{{"g1", "g2"}, {"tf1"}, {1, 0}};
  EXPECT_EQ(read_file(dir / "network.dot"), netexport::dot_drawing_text(network, 0));
}

// Quoted names of input.txt with blanks, quotes, a backslash and UTF-8; the
// TF shares its name with gene 1. Gene 2 falls where TF 1 rises: a(2, 1) = -1.
TEST(QuarnOptions, AwkwardNamesRoundTripAndGraphvizDrawsEveryEdge) {
  TempDir dir;
  write_file(dir / "input.txt",
             example_file::with({{10, "'two \"w\"'"}, {11, "'b\\ é  '"}, {15, "'two \"w\"'"}, {26, "2 1 -1"}}));
  const RunResult run = run_quarn(dir, {"--edges", "edges.tsv", "--dot", "network.dot", "--svg", "network.svg"});
  ASSERT_EQ(run.status, 0) << run.err;

  const std::vector<Row> rows = read_tsv(read_file(dir / "edges.tsv"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (Row{"regulator", "target", "strength", "sign"}));
  EXPECT_EQ(rows[1], (Row{"two \"w\"", "two \"w\"", "1", "+1"}));
  EXPECT_EQ(rows[2], (Row{"two \"w\"", "b\\ é", "-1", "-1"}));

  const std::string svg = read_file(dir / "network.svg");
  // The TF is gene 1 of its name: one node, with an edge to itself.
  EXPECT_EQ(count_occurrences(svg, "class=\"edge\""), 2u);
  EXPECT_EQ(count_occurrences(svg, "class=\"node\""), 2u);
  EXPECT_EQ(count_occurrences(svg, ">two &quot;w&quot;<"), 1u);
  EXPECT_EQ(count_occurrences(svg, ">b\\ é<"), 1u);
}

TEST(QuarnOptions, HelpAndVersion) {
  TempDir dir;
  for (const char* flag : {"--help", "-h"}) {
    const RunResult help = run_quarn(dir, {flag});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: quarn [OPTIONS]\n", 0), 0u) << help.out;
    for (const char* text :
         {"--edges FILE", "--dot FILE", "--svg FILE", "--threshold X", "default 0", "--per-gene", "--threads N",
          "--version", "input.txt", "TRN.dat", "Exit status", "3  the run finished"}) {
      EXPECT_NE(help.out.find(text), std::string::npos) << text;
    }
  }
  const RunResult version = run_quarn(dir, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(std::regex_match(version.out, std::regex("quarn [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.out;
  // Neither ran the program.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(QuarnOptions, Faults) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string message;   // part of standard error
    bool network_written;  // TRN.dat, and the full report on standard output
    bool input = true;     // an input.txt is in the working directory
    bool no_dot = false;   // dot is not on the PATH
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"unknown option", {"--edge", "e.tsv"}, 2, "were not expected: e.tsv --edge", false},
      {"a positional argument", {"input.txt"}, 2, "not expected: input.txt", false},
      {"missing value", {"--dot"}, 2, "--dot", false},
      {"empty file name", {"--edges="}, 2, "--edges", false},
      {"negative threshold", {"--threshold", "-0.1"}, 2, "--threshold '-0.1' is not a finite non-negative", false},
      {"threshold of letters", {"--threshold=abc"}, 2, "--threshold 'abc' is not", false},
      {"threshold nan", {"--threshold", "nan"}, 2, "--threshold 'nan' is not", false},
      {"zero threads", {"--threads", "0"}, 2, "--threads '0' is not a count of at least 1", false},
      {"threads not whole", {"--threads=1.5"}, 2, "--threads '1.5' is not a count", false},
      {"threads with a sign", {"--per-gene", "--threads=+3"}, 2, "--threads '+3' is not a count", false},
      {"threads with a blank", {"--threads", " 3"}, 2, "--threads ' 3' is not a count", false},
      {"threads and text", {"--threads", "3x"}, 2, "--threads '3x' is not a count", false},
      {"threads beyond 32 bits", {"--threads", "4294967296"}, 2, "--threads '4294967296' is not a count", false},
      {"threads without a value", {"--threads="}, 2, "quarn: --threads needs a value", false},
      {"threads at the end", {"--threads"}, 2, "--threads", false},
      {"edge list over TRN.dat",
       {"--edges", "TRN.dat"},
       2,
       "--edges TRN.dat names the same file as the network file",
       false},
      {"drawing over input.txt", {"--dot", "./input.txt"}, 2, "names the same file as the input file input.txt", false},
      {"two options, one file", {"--dot", "n", "--svg", "n"}, 2, "--svg n names the same file as --dot n", false},
      // Export files that cannot be made, and a missing dot, are found before the work.
      {"unwritable edge list",
       {"--edges", "no/such/e.tsv"},
       1,
       "quarn: cannot create no/such/e.tsv: No such file",
       false},
      {"unwritable drawing", {"--dot", "no/such/n.dot"}, 1, "quarn: cannot create no/such/n.dot", false},
      {"drawing on a folder", {"--dot", "."}, 1, "quarn: cannot create .: Is a directory", false},
      {"dot not installed",
       {"--svg", "n.svg"},
       1,
       "quarn: cannot draw n.svg: Graphviz's dot program was not found",
       false,
       true,
       true},
      {"picture in a missing folder",
       {"--svg", "no/such/n.svg"},
       1,
       "quarn: cannot draw no/such/n.svg: cannot create it: No such file or directory",
       false},
      {"time limit not a number", {"--solver-time-limit", "soon"}, 2,
       "--solver-time-limit 'soon' is not a positive number of seconds", false},
      {"time limit zero", {"--solver-time-limit=0"}, 2, "--solver-time-limit '0' is not a positive", false},
      {"no input, no files", {"--edges", "e.tsv", "--dot", "n.dot"}, 1, "input.txt", false, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    TempDir empty_bin;
    if (c.input) fs::copy_file(kDocumented / "input.txt", dir / "input.txt");
    std::vector<std::string> env;
    if (c.no_dot) env.push_back("PATH=" + empty_bin.path().string());
    const RunResult run = run_quarn(dir, c.args, env);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << "expected '" << c.message << "' in:\n" << run.err;
    if (c.status == 2) {
      EXPECT_NE(run.err.find("Try 'quarn --help'"), std::string::npos) << run.err;
    }
    EXPECT_EQ(fs::exists(dir / "TRN.dat"), c.network_written);
    EXPECT_EQ(run.out, c.network_written ? read_file(kDocumented / "stdout.txt") : "");
    for (const char* name : {"e.tsv", "n.dot", "n", "n.svg"}) EXPECT_FALSE(fs::exists(dir / name)) << name;
  }
}

// A run whose network is not optimal still writes the files asked for, as it
// writes TRN.dat.
TEST(QuarnOptions, NotOptimalRunWritesTheRequestedFiles) {
  TempDir dir;
  write_file(dir / "input.txt", example_file::with({{2, "-0.5"}}));
  const RunResult run = run_quarn(dir, {"--edges", "e.tsv"});
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(read_file(dir / "e.tsv").rfind("regulator\ttarget\tstrength\tsign\n", 0), 0u);
}

// The shipped example: above the threshold examples/README.md suggests, the
// edge list holds exactly the known network's edges with their signs.
TEST(QuarnOptions, ExampleStudyEdgeListIsTheKnownNetwork) {
  TempDir dir;
  fs::copy_file(fs::path(EXAMPLES_DIR) / "quarn" / "input.txt", dir / "input.txt");
  const RunResult run = run_quarn(dir, {"--threshold", "0.05", "--edges", "edges.tsv"});
  ASSERT_EQ(run.status, 0) << run.err;
  testing_support::expect_known_network(read_file(dir / "edges.tsv"),
                                        [](double truth) { return 0.05 * std::fabs(truth); });
}

}  // namespace

namespace {

// Both modes through the program, with --threads or without, and a count
// far above the cores (taken as the cores): the same report and TRN.dat as
// the run without options on the documented example.
TEST(QuarnOptions, EveryModeAndThreadCountGivesTheSameReport) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--per-gene"}, std::vector<std::string>{"--per-gene", "--threads=2"},
        std::vector<std::string>{"--threads", "1"}, std::vector<std::string>{"--threads=3"},
        std::vector<std::string>{"--threads", "2147483647", "--per-gene"}}) {
    TempDir dir;
    fs::copy_file(kDocumented / "input.txt", dir / "input.txt");
    const RunResult run = run_quarn(dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, read_file(kDocumented / "stdout.txt"));
    EXPECT_EQ(read_file(dir / "TRN.dat"), read_file(kDocumented / "TRN.dat"));
  }
}

}  // namespace
