// Writing the requested files: what is written, files that cannot be
// written, pictures without a DOT file, a missing dot, and requests that
// would overwrite one file with another.
#include "netexport/exports.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "netexport/dot_drawing.hpp"
#include "netexport/edge_list.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using netexport::ExportRequest;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Shared by the tests below, with one strength per gene row: a -> g0 is 0.5 and a -> g1 is -2.
// Without scores the magnitude ranks the edges, so a -> g1 comes first, and a bound of 1 or a top
// of 1 leaves just that edge.
const netexport::NamedNetwork kNetwork{{"g0", "g1"}, {"a"}, {0.5, -2}};

TEST(Exports, WritesEachRequestedFileWithTheThreshold) {
  TempDir dir;
  ExportRequest request;
  request.edges_file = dir / "edges.tsv";
  request.dot_file = dir / "net.dot";
  request.svg_file = dir / "net.svg";
  request.png_file = dir / "net.png";
  // The magnitude 0.5 is under this threshold and 2 is over it, so the edge list below is the
  // header and the g1 row.
  request.threshold = 1;
  std::string error;
  ASSERT_TRUE(netexport::write_exports(request, kNetwork, error)) << error;
  EXPECT_EQ(read_file(dir / "edges.tsv"), "regulator\ttarget\tstrength\tsign\na\tg1\t-2\t-1\n");
  // The drawing's exact text is pinned in the drawing's own tests; comparing with the generator
  // here shows that the threshold and every byte reach the file.
  EXPECT_EQ(read_file(dir / "net.dot"), netexport::dot_drawing_text(kNetwork, 1));
  // Graphviz's output varies with its release, so the closing tag is checked to show that the
  // picture was written to its end.
  EXPECT_NE(read_file(dir / "net.svg").find("</svg>"), std::string::npos);
  // rfind with position 0 matches at the start or not at all, so this asks whether the file begins
  // with the PNG signature.
  EXPECT_EQ(read_file(dir / "net.png").rfind("\x89PNG\r\n\x1a\n", 0), 0u);
}

// The drawing's choice reaches the DOT file and both pictures alike.
TEST(Exports, TheDrawnEdgesAreTheSameInEveryDrawing) {
  TempDir dir;
  ExportRequest request;
  request.edges_file = dir / "edges.tsv";
  request.dot_file = dir / "net.dot";
  request.svg_file = dir / "net.svg";
  request.drawing.top = 1;
  std::string error;
  ASSERT_TRUE(netexport::write_exports(request, kNetwork, error)) << error;
  // Three line ends: the header and both edges, since the top limits drawings and not the list.
  EXPECT_EQ(testing_support::count_occurrences(read_file(dir / "edges.tsv"), "\n"), 3u);  // the edge list keeps both
  EXPECT_EQ(read_file(dir / "net.dot"), netexport::dot_drawing_text(kNetwork, 0, request.drawing));
  const std::string svg = read_file(dir / "net.svg");
  EXPECT_EQ(testing_support::count_occurrences(svg, "class=\"edge\""), 1u);
  // The one drawn edge, a -> g1, brings its two ends; g0 has no drawn edge and so gets no node.
  EXPECT_EQ(testing_support::count_occurrences(svg, "class=\"node\""), 2u);
}

// TMPDIR is pointed at a folder of the test's own, so a temporary DOT file left there by the
// rendering would be seen.
TEST(Exports, PicturesWithoutDotFileLeaveNoDotFileBehind) {
  TempDir dir;
  TempDir scratch;
  const char* old_tmpdir = std::getenv("TMPDIR");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string saved = old_tmpdir ? old_tmpdir : "";
  setenv("TMPDIR", scratch.path().c_str(), 1);
  ExportRequest request;
  request.svg_file = dir / "net.svg";
  request.png_file = dir / "net.png";
  std::string error;
  // The result is held until TMPDIR is restored, because a failing ASSERT_TRUE returns from the
  // test at once and would leave the variable changed for later tests.
  const bool written = netexport::write_exports(request, kNetwork, error);
  // A variable that was unset is unset again, not set to an empty string.
  old_tmpdir ? setenv("TMPDIR", saved.c_str(), 1) : unsetenv("TMPDIR");
  ASSERT_TRUE(written) << error;
  EXPECT_NE(read_file(dir / "net.svg").find("class=\"edge\""), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(dir / "net.png"));
  EXPECT_TRUE(fs::is_empty(scratch.path()));
  // Exactly the two pictures: neither a DOT file nor a temporary was left beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(Exports, Faults) {
  struct Case {
    const char* what;
    const char* edges;
    const char* dot;
    const char* svg;
    // Matched as a part of the error, so the text around it may differ.
    std::string message;
  };
  // clang-format off
  const Case cases[] = {
      {"edge list in a missing folder", "no/such/edges.tsv", nullptr, nullptr,
       "cannot create no/such/edges.tsv: No such file or directory"},
      {"drawing on a folder", nullptr, ".", nullptr, "cannot create .: Is a directory"},
      {"a device that is full", "/dev/full", nullptr, nullptr, "cannot write /dev/full: No space left on device"},
      {"SVG in a missing folder", nullptr, "net.dot", "no/such/net.svg",
       "cannot draw no/such/net.svg: cannot create it: No such file or directory"},
      {"PNG in a missing folder", nullptr, nullptr, nullptr,
       "cannot draw no/such/net.png: cannot create it: No such file or directory"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // /dev/full is a device that refuses writes for lack of space; where the system has no such
    // device the row is skipped.
    if (std::string(c.edges ? c.edges : "") == "/dev/full" && !fs::is_character_file("/dev/full")) continue;
    TempDir dir;
    const fs::path here = fs::current_path();
    // Working inside the temporary folder lets the rows use short relative names, which the
    // messages must repeat as given. The old folder is restored before TempDir goes out of scope,
    // and the check between them is an EXPECT, which does not return early.
    fs::current_path(dir.path());
    ExportRequest request;
    if (c.edges) request.edges_file = c.edges;
    if (c.dot) request.dot_file = c.dot;
    if (c.svg) request.svg_file = c.svg;
    // The table has no PNG field: a row that names no file at all is the PNG case.
    if (!c.edges && !c.dot && !c.svg) request.png_file = "no/such/net.png";
    std::string error;
    EXPECT_FALSE(netexport::write_exports(request, kNetwork, error));
    fs::current_path(here);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // The device stays what it was.
  EXPECT_FALSE(fs::is_regular_file("/dev/full"));
}

// With PATH holding just an empty folder no dot can be found. The check made before the work and
// the writing itself must both report it, in the same words.
TEST(Exports, MissingDotIsNamedAndLeavesNoPicture) {
  for (const char* picture : {"net.svg", "net.png"}) {
    SCOPED_TRACE(picture);
    TempDir dir;
    TempDir empty_path;
    const std::string saved = std::getenv("PATH");
    setenv("PATH", empty_path.path().c_str(), 1);
    ExportRequest request;
    request.dot_file = dir / "net.dot";
    (std::string(picture) == "net.svg" ? request.svg_file : request.png_file) = dir / picture;
    // Asked while PATH is still changed, as the answer depends on finding dot there.
    const std::string early = netexport::unwritable_exports(request);
    std::string error;
    const bool written = netexport::write_exports(request, kNetwork, error);
    // Restored before the expectations, so that nothing after the two calls runs with the empty
    // PATH.
    setenv("PATH", saved.c_str(), 1);
    EXPECT_FALSE(written);
    for (const std::string& message : {early, error}) {
      EXPECT_NE(message.find("cannot draw " + (dir / picture).string() +
                             ": Graphviz's dot program was not found on the PATH"),
                std::string::npos)
          << message;
    }
    // The DOT text needs no Graphviz, so it is written although the picture fails.
    EXPECT_TRUE(fs::exists(dir / "net.dot"));
    EXPECT_FALSE(fs::exists(dir / picture));
  }
}

// dot stand-ins put first on the PATH.
class DotOnPath {
 public:
  // The old PATH is copied before it is changed, and stays behind the new folder so that scripts
  // can still find programs such as sleep.
  explicit DotOnPath(const std::string& script) : saved_(std::getenv("PATH")) {
    write_file(bin_ / "dot", script);
    // A lookup on the PATH needs an executable file, and write_file is not relied on to make one.
    fs::permissions(bin_ / "dot", fs::perms::owner_all);
    setenv("PATH", (bin_.path().string() + ":" + saved_).c_str(), 1);
  }
  // Runs before the members are destroyed, so PATH stops naming the folder before bin_ goes.
  ~DotOnPath() { setenv("PATH", saved_.c_str(), 1); }

 private:
  TempDir bin_;
  std::string saved_;
};

// Every file is replaced whole or not at all: a dot that fails half-way or
// runs past the time limit leaves the earlier picture, and no temporary.
TEST(Exports, AFailedRenderingKeepsTheEarlierPicture) {
  const struct {
    const char* what;
    std::string dot;
    // Set for the hanging script alone: 0.2 seconds against a sleep of 60. That script uses exec,
    // so the process to be stopped is the sleep itself and not a shell waiting for it.
    std::optional<double> time_limit;
    const char* message;
    // clang-format off
  } cases[] = {
      {"dot fails after writing", "#!/bin/sh\necho '<svg>cut'\nexit 1\n", {}, "dot failed with exit status 1"},
      {"dot killed", "#!/bin/sh\necho '<svg>cut'\nkill -9 $$\n", {}, "dot was stopped by signal 9"},
      {"dot hangs", "#!/bin/sh\necho '<svg>cut'\nexec sleep 60\n", 0.2,
       "dot did not finish within the time limit of 0.2 seconds and was stopped"},
  };
  // clang-format on
  for (const auto& c : cases) {
    for (const char* picture : {"net.svg", "net.png"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + picture);
      TempDir dir;
      write_file(dir / picture, "earlier picture");
      // Must be a named object: a temporary would restore PATH at the end of this statement,
      // before the export runs.
      const DotOnPath dot(c.dot);
      ExportRequest request;
      (std::string(picture) == "net.svg" ? request.svg_file : request.png_file) = dir / picture;
      request.time_limit = c.time_limit;
      std::string error;
      EXPECT_FALSE(netexport::write_exports(request, kNetwork, error));
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
      // Each script prints the start of an SVG before it ends or hangs, so output sent straight to
      // the final name would show here.
      EXPECT_EQ(read_file(dir / picture), "earlier picture");
      // One entry, the earlier picture: a partly written temporary beside it would make two.
      EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
  }
}

// A symbolic link named as an export is replaced by the file, as TRN.dat's
// is: the file it pointed to stays as it was.
TEST(Exports, ALinkNamedAsAnExportIsReplacedByTheFile) {
  TempDir dir;
  write_file(dir / "elsewhere.tsv", "kept");
  // Opening edges.tsv for writing would follow this link and overwrite elsewhere.tsv; the new file
  // has to take the link's place instead.
  fs::create_symlink(dir / "elsewhere.tsv", dir / "edges.tsv");
  ExportRequest request;
  request.edges_file = dir / "edges.tsv";
  std::string error;
  ASSERT_TRUE(netexport::write_exports(request, kNetwork, error)) << error;
  EXPECT_FALSE(fs::is_symlink(dir / "edges.tsv"));
  EXPECT_EQ(read_file(dir / "elsewhere.tsv"), "kept");
  EXPECT_EQ(read_file(dir / "edges.tsv").rfind("regulator\t", 0), 0u);
}

// Only the early check is called here, never write_exports, so each fault must be found without
// producing any output.
TEST(Exports, UnwritableExportsAreFoundBeforeTheWork) {
  TempDir dir;
  fs::create_directory(dir / "folder");
  const struct {
    const char* what;
    fs::path edges, svg;
    std::string message;  // empty: can be written
    // clang-format off
  } cases[] = {
      {"all fine", dir / "e.tsv", dir / "n.svg", ""},
      {"missing folder", dir / "no/e.tsv", {}, "cannot create " + (dir / "no/e.tsv").string() + ": No such file"},
      {"a folder", dir / "folder", {}, ": Is a directory"},
      {"SVG in a missing folder", {}, dir / "no/n.svg", "cannot draw " + (dir / "no/n.svg").string() + ": cannot create it"},
      {"PNG in a missing folder", {}, {}, "cannot draw " + (dir / "no/n.png").string() + ": cannot create it"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExportRequest request;
    if (!c.edges.empty()) request.edges_file = c.edges;
    if (!c.svg.empty()) request.svg_file = c.svg;
    // A row with neither path is the PNG case, as the table has no field for it.
    if (c.edges.empty() && c.svg.empty()) request.png_file = dir / "no/n.png";
    const std::string fault = netexport::unwritable_exports(request);
    if (c.message.empty()) {
      EXPECT_EQ(fault, "");
    } else {
      EXPECT_NE(fault.find(c.message), std::string::npos) << fault;
    }
  }
  // Probing a folder as if it were a file must not leave a trial file inside it.
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

TEST(Exports, ClashingFiles) {
  TempDir dir;
  write_file(dir / "data.txt", "x");
  fs::create_symlink(dir / "data.txt", dir / "link.txt");
  // A hard link has no target to resolve: both names are equal entries for one file, so the clash
  // shows in the file's identity and not in its path.
  fs::create_hard_link(dir / "data.txt", dir / "hard.txt");
  // TRN.dat is never created here, so it has no identity to compare. The row that spells it
  // sub/../TRN.dat can match by path alone, and sub does not exist either.
  const std::vector<netexport::OwnFile> own = {{"the data file", dir / "data.txt"}, {"TRN.dat", dir / "TRN.dat"}};
  struct Case {
    const char* what;
    fs::path edges, dot, svg;
    std::string message;  // empty: no clash
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"all distinct", dir / "e.tsv", dir / "n.dot", dir / "n.svg", ""},
      {"edges on the data file", dir / "data.txt", {}, {}, " names the same file as the data file"},
      {"through a symbolic link",
       {},
       dir / "link.txt",
       {},
       "--dot " + (dir / "link.txt").string() + " names the same file as the data file"},
      {"through a hard link", dir / "hard.txt", {}, {},
       "--edges " + (dir / "hard.txt").string() + " names the same file as the data file"},
      {"a file not yet made", {}, {}, dir / "sub/../TRN.dat", "--svg"},
      {"two options", dir / "a", dir / "b", dir / "a",
       "--svg " + (dir / "a").string() + " names the same file as --edges"},
      {"the PNG on the SVG", {}, {}, dir / "p", "--png " + (dir / "p").string() + " names the same file as --svg"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExportRequest request;
    if (!c.edges.empty()) request.edges_file = c.edges;
    if (!c.dot.empty()) request.dot_file = c.dot;
    if (!c.svg.empty()) request.svg_file = c.svg;
    // The path p marks the row in which SVG and PNG share a name; the other rows request no PNG.
    if (c.svg == dir / "p") request.png_file = c.svg;
    const std::string clash = netexport::clashing_files(request, own);
    if (c.message.empty()) {
      EXPECT_EQ(clash, "");
    } else {
      EXPECT_NE(clash.find(c.message), std::string::npos) << clash;
    }
  }
}

}  // namespace

namespace {

// `ln input.txt h; quarn --edges h` would overwrite the input: both programs
// refuse an export that is an input under another name, and leave it alone.
TEST(Exports, BothProgramsRefuseAnInputUnderAnotherName) {
  const struct {
    const char* what;
    std::string program;
    std::vector<std::string> args;
    const char* input;  // the input file the export is a link to
    const char* message;
    // clang-format off
  } cases[] = {
      {"quarn, hard link", QUARN_BIN, {"--edges", "h"}, "input.txt", "--edges h names the same file as the input file"},
      {"sorvik, hard link", SORVIK_BIN, {"--dot", "h", "data.txt", "0.1"}, "data.txt",
       "--dot h names the same file as the data file data.txt"},
      {"sorvik, hard link to the names", SORVIK_BIN, {"--names", "names.txt", "--svg", "h", "data.txt", "0.1"},
       "names.txt", "--svg h names the same file as the names file names.txt"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "input.txt", read_file(std::string(EXAMPLES_DIR) + "/quarn/input.txt"));
    write_file(dir / "data.txt", read_file(std::string(EXAMPLES_DIR) + "/sorvik/expression.txt"));
    write_file(dir / "names.txt", read_file(std::string(EXAMPLES_DIR) + "/sorvik/names.txt"));
    // Read before the run, so the comparison at the end shows that the refused export left the
    // input's bytes alone.
    const std::string before = read_file(dir / c.input);
    // The programs run in this folder, so the plain name h in their arguments is this link to the
    // input.
    fs::create_hard_link(dir / c.input, dir / "h");
    const auto run = testing_support::run_program(c.program, c.args, dir.path());
    // Status 2 is a usage error, the same as for a bad option value, and not a failure while
    // writing.
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(read_file(dir / c.input), before);
    // No result file either: the refusal comes before the program writes its own output.
    EXPECT_FALSE(fs::exists(dir / "TRN.dat"));
  }
}

}  // namespace
