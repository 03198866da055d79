// The names file: gene names then TF names, one per line.
#include "netexport/names_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace {

using testing_support::TempDir;
using testing_support::write_file;

// Each text is read with counts of 2 genes and 1 TF, so the first two lines must land in genes and
// the third in tfs. The cases pin down the trimming: blanks, tabs and CR go from the end of a
// line, while blanks in front, quotes and backslashes stay part of the name.
TEST(NamesFile, ReadsGenesThenTfs) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> genes, tfs;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"line feeds", "g0\ng1\nt0\n", {"g0", "g1"}, {"t0"}},
      {"no final line feed", "g0\ng1\nt0", {"g0", "g1"}, {"t0"}},
      {"CR LF, trailing blanks and tabs", "g0 \r\ng1\t\r\nt0\r\n", {"g0", "g1"}, {"t0"}},
      {"empty lines at the end", "g0\ng1\nt0\n\n \n", {"g0", "g1"}, {"t0"}},
      {"blanks inside and in front, quotes, UTF-8", " a b\n\"q\"\\\nß\n", {" a b", "\"q\"\\"}, {"ß"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "names.txt", c.text);
    netexport::NetworkNames names;
    std::string error;
    // A failed read ends the whole test here, since comparing names after it would tell nothing
    // more.
    ASSERT_TRUE(netexport::read_names_file(dir / "names.txt", 2, 1, names, error)) << error;
    EXPECT_EQ(names.genes, c.genes);
    EXPECT_EQ(names.tfs, c.tfs);
  }
}

TEST(NamesFile, Faults) {
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file
    std::string message;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"no file", nullptr, "names.txt: cannot open the names file: No such file or directory"},
      {"too few", "g0\ng1\n", "names.txt holds 2 names, but the data have 2 genes and 1 TFs: 3 names are needed"},
      {"too many", "g0\ng1\nt0\nt1\n", "names.txt holds 4 names, but the data have 2 genes and 1 TFs"},
      {"empty file", "", "names.txt holds 0 names"},
      {"a gap", "g0\n\ng1\nt0\n", "names.txt:2: the line holds no name"},
      {"a line of blanks", "g0\ng1\n  \t\nt0\n", "names.txt:3: the line holds no name"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // A null text leaves the directory empty so that opening fails; an empty text still creates a
    // file, which holds 0 names.
    if (c.text) write_file(dir / "names.txt", c.text);
    netexport::NetworkNames names;
    std::string error;
    EXPECT_FALSE(netexport::read_names_file(dir / "names.txt", 2, 1, names, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // With 0 genes and 0 TFs no name can be lacking, so the refusal has to come from the path being
  // a directory.
  TempDir dir;
  netexport::NetworkNames names;
  std::string error;
  EXPECT_FALSE(netexport::read_names_file(dir.path(), 0, 0, names, error));
  EXPECT_NE(error.find("it is a directory"), std::string::npos) << error;
}

}  // namespace
