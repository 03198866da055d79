// Writing the requested files: what is written, files that cannot be
// written, an SVG without a DOT file, a missing dot, and requests that would
// overwrite one file with another.
#include "netexport/exports.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "netexport/dot_drawing.hpp"
#include "netexport/edge_list.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using netexport::ExportRequest;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

const netexport::NamedNetwork kNetwork{{"g0", "g1"}, {"a"}, {0.5, -2}};

TEST(Exports, WritesEachRequestedFileWithTheThreshold) {
  TempDir dir;
  ExportRequest request;
  request.edges_file = dir / "edges.tsv";
  request.dot_file = dir / "net.dot";
  request.svg_file = dir / "net.svg";
  request.threshold = 1;
  std::string error;
  ASSERT_TRUE(netexport::write_exports(request, kNetwork, error)) << error;
  EXPECT_EQ(read_file(dir / "edges.tsv"), "regulator\ttarget\tstrength\tsign\na\tg1\t-2\t-1\n");
  EXPECT_EQ(read_file(dir / "net.dot"), netexport::dot_drawing_text(kNetwork, 1));
  EXPECT_NE(read_file(dir / "net.svg").find("</svg>"), std::string::npos);
}

TEST(Exports, SvgWithoutDotFileLeavesNoDotFileBehind) {
  TempDir dir;
  TempDir scratch;
  const char* old_tmpdir = std::getenv("TMPDIR");
  const std::string saved = old_tmpdir ? old_tmpdir : "";
  setenv("TMPDIR", scratch.path().c_str(), 1);
  ExportRequest request;
  request.svg_file = dir / "net.svg";
  std::string error;
  const bool written = netexport::write_exports(request, kNetwork, error);
  old_tmpdir ? setenv("TMPDIR", saved.c_str(), 1) : unsetenv("TMPDIR");
  ASSERT_TRUE(written) << error;
  EXPECT_NE(read_file(dir / "net.svg").find("class=\"edge\""), std::string::npos);
  EXPECT_TRUE(fs::is_empty(scratch.path()));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Exports, Faults) {
  struct Case {
    const char* what;
    const char* edges;
    const char* dot;
    const char* svg;
    std::string message;
  };
  const Case cases[] = {
      {"edge list in a missing folder", "no/such/edges.tsv", nullptr, nullptr,
       "cannot create no/such/edges.tsv: No such file or directory"},
      {"drawing on a folder", nullptr, ".", nullptr, "cannot create .: Is a directory"},
      {"a device that is full", "/dev/full", nullptr, nullptr, "cannot write /dev/full: No space left on device"},
      {"SVG in a missing folder", nullptr, "net.dot", "no/such/net.svg",
       "cannot draw no/such/net.svg: dot failed with exit status"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.edges ? c.edges : "") == "/dev/full" && !fs::is_character_file("/dev/full")) continue;
    TempDir dir;
    const fs::path here = fs::current_path();
    fs::current_path(dir.path());
    ExportRequest request;
    if (c.edges) request.edges_file = c.edges;
    if (c.dot) request.dot_file = c.dot;
    if (c.svg) request.svg_file = c.svg;
    std::string error;
    EXPECT_FALSE(netexport::write_exports(request, kNetwork, error));
    fs::current_path(here);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // The device stays what it was.
  EXPECT_FALSE(fs::is_regular_file("/dev/full"));
}

TEST(Exports, MissingDotIsNamedAndLeavesNoPicture) {
  TempDir dir;
  TempDir empty_path;
  const std::string saved = std::getenv("PATH");
  setenv("PATH", empty_path.path().c_str(), 1);
  ExportRequest request;
  request.dot_file = dir / "net.dot";
  request.svg_file = dir / "net.svg";
  std::string error;
  const bool written = netexport::write_exports(request, kNetwork, error);
  setenv("PATH", saved.c_str(), 1);
  EXPECT_FALSE(written);
  EXPECT_NE(error.find("Graphviz's dot program was not found on the PATH"), std::string::npos) << error;
  EXPECT_TRUE(fs::exists(dir / "net.dot"));
  EXPECT_FALSE(fs::exists(dir / "net.svg"));
}

TEST(Exports, ClashingFiles) {
  TempDir dir;
  write_file(dir / "data.txt", "x");
  fs::create_symlink(dir / "data.txt", dir / "link.txt");
  const std::vector<netexport::OwnFile> own = {{"the data file", dir / "data.txt"}, {"TRN.dat", dir / "TRN.dat"}};
  struct Case {
    const char* what;
    fs::path edges, dot, svg;
    std::string message;  // empty: no clash
  };
  const std::vector<Case> cases = {
      {"all distinct", dir / "e.tsv", dir / "n.dot", dir / "n.svg", ""},
      {"edges on the data file", dir / "data.txt", {}, {}, " names the same file as the data file"},
      {"through a symbolic link",
       {},
       dir / "link.txt",
       {},
       "--dot " + (dir / "link.txt").string() + " names the same file as the data file"},
      {"a file not yet made", {}, {}, dir / "sub/../TRN.dat", "--svg"},
      {"two options", dir / "a", dir / "b", dir / "a",
       "--svg " + (dir / "a").string() + " names the same file as --edges"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExportRequest request;
    if (!c.edges.empty()) request.edges_file = c.edges;
    if (!c.dot.empty()) request.dot_file = c.dot;
    if (!c.svg.empty()) request.svg_file = c.svg;
    const std::string clash = netexport::clashing_files(request, own);
    if (c.message.empty()) {
      EXPECT_EQ(clash, "");
    } else {
      EXPECT_NE(clash.find(c.message), std::string::npos) << clash;
    }
  }
}

}  // namespace
