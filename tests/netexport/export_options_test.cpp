// The drawing's options on a command line: --png, --top and --draw-min-score
// reach the request, bad values are usage faults, and both programs draw
// what they ask for.
#include "netexport/export_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace {

using testing_support::count_occurrences;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// The fault of `args` (empty when they are good) and the request they make.
std::string take(std::vector<std::string> args, netexport::ExportRequest& request) {
  CLI::App app;
  const netexport::ExportOptions options(app);
  args.insert(args.begin(), "program");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  app.parse(static_cast<int>(argv.size()), argv.data());
  return options.take(request);
}

TEST(ExportOptions, TheDrawingsOptions) {
  netexport::ExportRequest defaults;
  EXPECT_EQ(take({}, defaults), "");
  EXPECT_EQ(defaults.drawing.top, netexport::kDefaultTopEdges);
  EXPECT_FALSE(defaults.drawing.min_score);
  EXPECT_FALSE(defaults.png_file);

  netexport::ExportRequest given;
  EXPECT_EQ(take({"--png", "n.png", "--top=0", "--draw-min-score", "+0.5"}, given), "");
  EXPECT_EQ(given.png_file, "n.png");
  EXPECT_EQ(given.drawing.top, 0u);
  EXPECT_EQ(given.drawing.min_score, 0.5);
  EXPECT_TRUE(given.any());

  const struct {
    std::vector<std::string> args;
    const char* fault;
    // clang-format off
  } faults[] = {
      {{"--png", ""}, "--png needs a file name"},
      {{"--top", "-1"}, "--top '-1' is not a count of edges"},
      {{"--top", "3x"}, "--top '3x' is not a count of edges"},
      {{"--top", "+3"}, "--top '+3' is not a count of edges"},
      {{"--top", ""}, "--top '' is not a count of edges"},
      {{"--draw-min-score", "-0.1"}, "--draw-min-score '-0.1' is not a finite non-negative decimal number"},
      {{"--draw-min-score", "inf"}, "--draw-min-score 'inf' is not a finite non-negative decimal number"},
  };
  // clang-format on
  for (const auto& c : faults) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    netexport::ExportRequest request;
    const std::string fault = take(c.args, request);
    EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << fault;
  }
}

// Each program draws the first --top edges of its edge list, in the DOT
// file, the SVG and the PNG alike; a bad --top is a usage error.
TEST(ExportOptions, BothProgramsDrawTheirFirstEdges) {
  const struct {
    const char* what;
    std::string program;
    std::vector<std::string> args;
  } cases[] = {
      {"quarn", QUARN_BIN, {}},
      {"sorvik", SORVIK_BIN, {"data.txt", "0.1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "input.txt", read_file(std::string(EXAMPLES_DIR) + "/quarn/input.txt"));
    write_file(dir / "data.txt", read_file(std::string(EXAMPLES_DIR) + "/sorvik/expression.txt"));
    std::vector<std::string> args = {"--edges", "e.tsv", "--top", "3",     "--dot",
                                     "n.dot",   "--svg", "n.svg", "--png", "n.png"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = testing_support::run_program(c.program, args, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_GT(count_occurrences(read_file(dir / "e.tsv"), "\n"), 4u);  // the edge list keeps every edge
    EXPECT_EQ(count_occurrences(read_file(dir / "n.dot"), "tooltip="), 3u);
    EXPECT_EQ(count_occurrences(read_file(dir / "n.svg"), "class=\"edge\""), 3u);
    EXPECT_EQ(read_file(dir / "n.png").rfind("\x89PNG\r\n\x1a\n", 0), 0u);

    std::vector<std::string> bad = {"--top", "x", "--png", "m.png"};
    bad.insert(bad.end(), c.args.begin(), c.args.end());
    const auto refused = testing_support::run_program(c.program, bad, dir.path());
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--top 'x' is not a count of edges"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "m.png"));
  }
}

}  // namespace
