// sorvik's options: the named edge list and drawing of a run, byte for byte
// and through Graphviz, --names, --help and --version, and every way the
// options can go wrong. Runs use the real glpsol.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "netexport/dot_drawing.hpp"
#include "netexport/named_network.hpp"
#include "sorvik_program.hpp"

namespace {

namespace fs = std::filesystem;
using sorvik_test::run_sorvik;
using testing_support::count_occurrences;
using testing_support::read_file;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::write_file;

using Row = std::vector<std::string>;
using testing_support::read_tsv;

// The worked example (2 genes, 2 TFs, 3 samples) at weight 0.1: its network
// is -1.09091 -0.181818 / 1.81818 0.636364 as glpsol reports it.
TEST(SorvikOptions, WorkedExampleEdgeListByteForByteAndItsDrawing) {
  TempDir dir;
  write_file(dir / "data.txt", sorvik_test::fixture("worked_example.txt"));
  TempDir plain;
  write_file(plain / "data.txt", sorvik_test::fixture("worked_example.txt"));
  const RunResult without = run_sorvik(plain.path(), {"data.txt", "0.1"});
  // Options before, between and after the two arguments.
  const RunResult run = run_sorvik(dir.path(), {"--edges", "edges.tsv", "data.txt", "--dot=network.dot", "0.1"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, without.out);
  EXPECT_EQ(read_file(dir / "TRN.dat"), read_file(plain / "TRN.dat"));
  EXPECT_EQ(read_file(dir / "edges.tsv"),
            "regulator\ttarget\tstrength\tsign\n"
            "tf0\tgene1\t1.81818\t+1\n"
            "tf0\tgene0\t-1.09091\t-1\n"
            "tf1\tgene1\t0.636364\t+1\n"
            "tf1\tgene0\t-0.181818\t-1\n");
  // The drawing is netexport's (tests/netexport checks its text) of the
  // network the edge list holds.
  netexport::NamedNetwork network{{"gene0", "gene1"}, {"tf0", "tf1"}, std::vector<double>(4, 0.0)};
  const std::vector<Row> rows = read_tsv(read_file(dir / "edges.tsv"));
  for (std::size_t r = 1; r < rows.size(); ++r)
    network.strengths[(rows[r][1] == "gene1" ? 2 : 0) + (rows[r][0] == "tf1" ? 1 : 0)] = std::stod(rows[r][2]);
  EXPECT_EQ(read_file(dir / "network.dot"), netexport::dot_drawing_text(network, 0));
}

// --names with blanks, quotes, backslashes, UTF-8 and a TF named like a
// gene; CR LF line ends; the threshold drops the weakest edge.
TEST(SorvikOptions, AwkwardNamesRoundTripAndGraphvizDrawsEveryEdge) {
  TempDir dir;
  write_file(dir / "data.txt", sorvik_test::fixture("worked_example.txt"));
  write_file(dir / "names.txt", "CLN 3 \"a\"\r\nback\\slash\r\nΔace2\r\nCLN 3 \"a\"\r\n");
  const RunResult run = run_sorvik(dir.path(), {"data.txt", "0.1", "--names", "names.txt", "--threshold=0.2", "--edges",
                                                "edges.tsv", "--svg", "network.svg"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Row> rows = read_tsv(read_file(dir / "edges.tsv"));
  const std::vector<Row> expected = {{"regulator", "target", "strength", "sign"},
                                     {"Δace2", "back\\slash", "1.81818", "+1"},
                                     {"Δace2", "CLN 3 \"a\"", "-1.09091", "-1"},
                                     {"CLN 3 \"a\"", "back\\slash", "0.636364", "+1"}};
  EXPECT_EQ(rows, expected);
  const std::string svg = read_file(dir / "network.svg");
  // The TF named like a gene is that gene's node.
  EXPECT_EQ(count_occurrences(svg, "class=\"edge\""), 3u);
  EXPECT_EQ(count_occurrences(svg, "class=\"node\""), 3u);
  EXPECT_EQ(count_occurrences(svg, ">CLN 3 &quot;a&quot;<"), 1u);
  EXPECT_EQ(count_occurrences(svg, ">back\\slash<"), 1u);
  EXPECT_EQ(count_occurrences(svg, ">Δace2<"), 1u);
  // No DOT file was asked for, and none is left.
  EXPECT_FALSE(fs::exists(dir / "network.dot"));
}

TEST(SorvikOptions, HelpAndVersion) {
  TempDir dir;
  const RunResult help = run_sorvik(dir.path(), {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("Usage: sorvik [OPTIONS] EXPRESSION_FILE PENALTY_WEIGHT\n", 0), 0u) << help.out;
  for (const char* text : {"--edges FILE", "--dot FILE", "--svg FILE", "--threshold X", "default 0", "--names FILE",
                           "--per-gene", "--threads N", "--version", "TRN.lp", "TRN.out", "TRN.dat", "Exit status"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
  const RunResult version = run_sorvik(dir.path(), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(std::regex_match(version.out, std::regex("sorvik [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.out;
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(SorvikOptions, Faults) {
  enum Written { nothing, network };  // network: the run printed and wrote TRN.dat
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string message;  // part of standard error
    Written written;
    const char* names = "g0\ng1\nt0\nt1\n";  // names.txt; nullptr: none
    bool no_dot = false;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"unknown option", {"data.txt", "0.1", "--edge", "e.tsv"}, 2, "not expected", nothing},
      {"missing value", {"data.txt", "0.1", "--names"}, 2, "--names", nothing},
      {"empty file name", {"data.txt", "0.1", "--svg="}, 2, "--svg", nothing},
      {"negative weight is still refused as such",
       {"--edges", "e.tsv", "data.txt", "-0.5"},
       2,
       "sorvik: the penalty weight -0.5 is negative\nusage: sorvik EXPRESSION_FILE PENALTY_WEIGHT",
       nothing},
      {"options without the arguments", {"--edges", "e.tsv"}, 2, "missing the expression data file", nothing},
      {"bad threshold", {"data.txt", "0.1", "--threshold", "-1"}, 2, "--threshold '-1' is not", nothing},
      {"zero threads", {"data.txt", "0.1", "--threads=0"}, 2, "--threads '0' is not a count of at least 1", nothing},
      {"threads with a sign", {"data.txt", "0.1", "--threads=+3"}, 2, "--threads '+3' is not a count", nothing},
      {"threads without a value", {"data.txt", "0.1", "--threads="}, 2, "sorvik: --threads needs a value", nothing},
      {"edge list over the data file",
       {"data.txt", "0.1", "--edges", "data.txt"},
       2,
       "--edges data.txt names the same file as the data file data.txt",
       nothing},
      {"drawing over the model",
       {"data.txt", "0.1", "--dot", "TRN.lp"},
       2,
       "names the same file as the model file",
       nothing},
      {"picture over the names",
       {"data.txt", "0.1", "--names", "names.txt", "--svg", "names.txt"},
       2,
       "--svg names.txt names the same file as the names file names.txt",
       nothing},
      {"too few names",
       {"data.txt", "0.1", "--names", "names.txt", "--edges", "e.tsv"},
       1,
       "names.txt holds 3 names, but the data have 2 genes and 2 TFs: 4 names are needed",
       nothing,
       "g0\ng1\nt0\n"},
      {"too many names",
       {"data.txt", "0.1", "--names", "names.txt"},
       1,
       "names.txt holds 5 names",
       nothing,
       "a\nb\nc\nd\ne\n"},
      {"no names file",
       {"data.txt", "0.1", "--names", "names.txt"},
       1,
       "names.txt: cannot open the names file: No such file",
       nothing,
       nullptr},
      // Export files that cannot be made, and a missing dot, are found before the work.
      {"unwritable edge list",
       {"data.txt", "0.1", "--edges", "no/such/e.tsv"},
       1,
       "sorvik: cannot create no/such/e.tsv: No such file",
       nothing},
      {"dot not installed",
       {"data.txt", "0.1", "--svg", "n.svg"},
       1,
       "cannot draw n.svg: Graphviz's dot program was not found",
       nothing,
       "",
       true},
      {"time limit not a number", {"data.txt", "0.1", "--solver-time-limit", "-1"}, 2,
       "--solver-time-limit '-1' is not a positive number of seconds", nothing},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "data.txt", sorvik_test::fixture("worked_example.txt"));
    if (c.names) write_file(dir / "names.txt", c.names);
    std::vector<std::string> env;
    if (c.no_dot) {
      // glpsol stays reachable through a folder that holds only it.
      const fs::path bin = dir.path() / "bin";
      fs::create_directory(bin);
      fs::create_symlink("/usr/bin/glpsol", bin / "glpsol");
      env.push_back("PATH=" + bin.string());
    }
    const RunResult run = run_sorvik(dir.path(), c.args, env);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << "expected '" << c.message << "' in:\n" << run.err;
    EXPECT_EQ(fs::exists(dir / "TRN.dat"), c.written == network);
    if (c.status == 2) {
      EXPECT_EQ(run.out, "");
    }
    for (const char* name : {"e.tsv", "n.svg"}) EXPECT_FALSE(fs::exists(dir / name)) << name;
  }
}

// The shipped example: above the threshold examples/README.md suggests, the
// edge list holds exactly the known network's edges with their signs.
TEST(SorvikOptions, ExampleStudyEdgeListIsTheKnownNetwork) {
  TempDir dir;
  for (const char* name : {"expression.txt", "names.txt"}) {
    fs::copy_file(fs::path(EXAMPLES_DIR) / "sorvik" / name, dir / name);
  }
  const RunResult run = run_sorvik(
      dir.path(), {"--names", "names.txt", "--threshold", "0.05", "--edges", "edges.tsv", "expression.txt", "0.1"});
  ASSERT_EQ(run.status, 0) << run.err;
  testing_support::expect_known_network(read_file(dir / "edges.tsv"), [](double) { return 0.03; });
}

}  // namespace

namespace {

// The per-gene mode through the program: the same TRN.dat and TRN.lp as the
// whole-model run, and the console table at the end of standard output.
TEST(SorvikOptions, PerGeneModeGivesTheSameNetwork) {
  TempDir plain;
  write_file(plain / "data.txt", sorvik_test::fixture("worked_example.txt"));
  ASSERT_EQ(run_sorvik(plain.path(), {"data.txt", "0.1"}).status, 0);
  TempDir dir;
  write_file(dir / "data.txt", sorvik_test::fixture("worked_example.txt"));
  const RunResult run = run_sorvik(dir.path(), {"--per-gene", "--threads", "2", "data.txt", "0.1"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string network = read_file(plain / "TRN.dat");
  EXPECT_EQ(read_file(dir / "TRN.dat"), network);
  EXPECT_EQ(read_file(dir / "TRN.lp"), read_file(plain / "TRN.lp"));
  ASSERT_GE(run.out.size(), network.size());
  EXPECT_EQ(run.out.substr(run.out.size() - network.size()), network);
}

}  // namespace
