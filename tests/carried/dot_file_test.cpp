#include "quarn/carried/dot_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "output/small_filesystem.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using quarn::DotFileStatus;
using quarn::write_dotfile;
using testing_support::read_file;
using testing_support::TempDir;

// The 27 head lines, built by hand: one blank, the tabs, the text, blanks up
// to the line's length, CR LF.
const std::string kHead =
    " digraph \"Gene regulatory network\" {\r\n"
    " \t\tgraph                            \r\n"
    " \t\t[                                \r\n"
    " \tcenter=\"true\"                        \r\n"
    " \t\t\toverlap=\"false\"              \r\n"
    " \t\t\tDamping=0.999                \r\n"
    " \t\t\tfontname=\"Helvetica\"         \r\n"
    " \t\t\tmaxiter=1000000              \r\n"
    " \t\t\tsplines=\"true\"               \r\n"
    " \t\t\tsep=0.8                      \r\n"
    " \t\t\tepsilon=0.0000001            \r\n"
    " \t\t\tratio=\"auto\"                 \r\n"
    " \t\t]                                \r\n"
    " \t\tnode                             \r\n"
    " \t\t[                                \r\n"
    " \t\t\tfontsize=20                  \r\n"
    " \t\t\tfontname=\"Helvetica-bold\"    \r\n"
    " \t\t\tshape=\"circle\"               \r\n"
    " \t\t\tstyle=\"bold\"                 \r\n"
    " \t\t]                                \r\n"
    " \t\tedge                             \r\n"
    " \t\t[                                \r\n"
    " \t\t\tfontsize=18                   \r\n"
    " \t\t\tfontname=\"Helvetica\"         \r\n"
    " \t\t\tarrowsize=2.0                 \r\n"
    " \t\t\tlen=2.5                      \r\n"
    " \t\t]                                \r\n";
const std::string kRed = " \t\t[color=\"red\", arrowhead=\"normal\"]\r\n";
const std::string kBlue = " \t\t[color=\"blue\", arrowhead=\"tee\"] \r\n";
const std::string kClosing = " \t} \r\n";

// Runs the test body with the process's working directory inside a fresh
// temporary directory, since the writer uses a fixed file name there.
class DotFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    fs::current_path(dir_.path());
  }
  void TearDown() override { fs::current_path(saved_); }

  fs::path dot_path() const { return dir_ / "GRN.dot"; }

  TempDir dir_;
  fs::path saved_;
};

// Labels blank-padded to 9 characters, one after the other.
std::string labels(std::initializer_list<std::string_view> names) {
  std::string all;
  for (std::string_view name : names) {
    std::string padded(name);
    padded.resize(quarn::kDotLabelLength, ' ');
    all += padded;
  }
  return all;
}

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST_F(DotFileTest, SmallDrawingExactBytes) {
  // A longer file of the same name must be replaced as a whole.
  testing_support::write_file(dot_path(), std::string(5000, 'x'));
  const std::string names = labels({"TF1", "geneB", "X23456789"});
  // 3 x 2, column by column. Entries at +-threshold give no edge; edges come
  // by target row, so the blue edge into TF1 precedes the red one into geneB.
  const double matrix[] = {0.0,  0.7, -0.5,  // column 1: source TF1
                           -0.9, 0.5, 0.2};  // column 2: source geneB
  ASSERT_EQ(write_dotfile(names.data(), matrix, 3, 2, 0.5), DotFileStatus::written);
  const std::string expected =
      kHead + "geneB      ->  TF1      \r\n" + kBlue + "TF1        ->  geneB    \r\n" + kRed + kClosing;
  EXPECT_EQ(read_file(dot_path()), expected);
}

TEST_F(DotFileTest, NoEntryBeyondThresholdGivesHeadAndClosingOnly) {
  const std::string names = labels({"a", "b"});
  const double matrix[] = {0.25, -0.25, 0.0, 0.1};  // equal to +-threshold or inside
  ASSERT_EQ(write_dotfile(names.data(), matrix, 2, 2, 0.25), DotFileStatus::written);
  const std::string content = read_file(dot_path());
  EXPECT_EQ(content, kHead + kClosing);
  EXPECT_EQ(count(content, "\r\n"), 28u);

  ASSERT_EQ(write_dotfile(names.data(), matrix, 0, 0, 0.25), DotFileStatus::written);
  EXPECT_EQ(read_file(dot_path()), kHead + kClosing);
}

TEST_F(DotFileTest, ZeroThresholdDrawsEveryNonZeroEntryIncludingSelfEdges) {
  const std::string names = labels({"p", "q"});
  const double matrix[] = {-1e-300, 0.0,  // column 1: p -> p repression, nothing into q
                           2.0, -0.0};    // column 2: q -> p activation, q -> q nothing
  ASSERT_EQ(write_dotfile(names.data(), matrix, 2, 2, 0.0), DotFileStatus::written);
  EXPECT_EQ(read_file(dot_path()),
            kHead + "p          ->  p        \r\n" + kBlue + "q          ->  p        \r\n" + kRed + kClosing);
}

TEST_F(DotFileTest, BadCountsAreRefusedAndWriteNoFile) {
  const std::string names = labels({"a", "b", "c"});
  const double matrix[9] = {};
  struct Counts {
    std::int32_t r, c;
  };
  for (const Counts counts : {Counts{2, 3}, Counts{0, 1}, Counts{-1, 0}, Counts{2, -1}}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(write_dotfile(names.data(), matrix, counts.r, counts.c, 0.0), DotFileStatus::refused)
        << "r " << counts.r << ", c " << counts.c;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("GRN.dot not written"), std::string::npos);
    EXPECT_FALSE(fs::exists(dot_path()));
  }
  // An existing drawing is left as it is.
  testing_support::write_file(dot_path(), "old");
  testing::internal::CaptureStderr();
  EXPECT_EQ(write_dotfile(names.data(), matrix, 2, 3, 0.0), DotFileStatus::refused);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(read_file(dot_path()), "old");
}

TEST_F(DotFileTest, FileThatCannotBeReplacedIsReported) {
  const std::string names = labels({"a"});
  const double matrix[] = {1.0};
  fs::create_directory(dot_path());
  testing::internal::CaptureStderr();
  EXPECT_EQ(write_dotfile(names.data(), matrix, 1, 1, 0.0), DotFileStatus::cannot_create);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("GRN.dot: cannot be created: Is a directory"),
            std::string::npos);
  EXPECT_TRUE(fs::is_directory(dot_path()));
}

TEST_F(DotFileTest, AFullDiskKeepsTheEarlierDrawing) {
  testing_support::SmallFilesystem disk;
  SKIP_WITHOUT_SMALL_FILESYSTEM(disk);
  fs::current_path(disk.path());
  testing_support::write_file("GRN.dot", "earlier");
  disk.fill();
  const std::string names = labels({"a"});
  const double matrix[] = {1.0};
  testing::internal::CaptureStderr();
  EXPECT_EQ(write_dotfile(names.data(), matrix, 1, 1, 0.0), DotFileStatus::write_failed);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("GRN.dot: cannot be written: No space left on device"),
            std::string::npos);
  EXPECT_EQ(read_file("GRN.dot"), "earlier");
  EXPECT_EQ(disk.other_entries({"GRN.dot", "filler"}), std::vector<std::string>{});
  fs::current_path(saved_);
}

TEST_F(DotFileTest, GraphvizReadsTheDrawingAndDrawsEveryEdge) {
  const std::string names = labels({"lexA", "recA", "umuDC", "polB_2", "dinI"});
  const int r = 5;
  const int c = 4;
  // Column by column; 5 red (one a self-edge) and 3 blue entries beyond 0.1.
  const double matrix[] = {0.0, 0.5,  -0.3, 0.05, 0.0,    // source lexA
                           0.2, 0.0,  0.0,  -0.1, 0.9,    // source recA (-0.1: no edge)
                           0.0, -0.7, 0.4,  0.0,  -0.2,   // source umuDC (self-edge)
                           0.0, 0.0,  0.0,  0.0,  0.15};  // source polB_2
  ASSERT_EQ(write_dotfile(names.data(), matrix, r, c, 0.1), DotFileStatus::written);
  const std::string content = read_file(dot_path());
  ASSERT_EQ(count(content, kRed), 5u);
  ASSERT_EQ(count(content, kBlue), 3u);

  const auto result = testing_support::run_program("/usr/bin/dot", {"-Tsvg", "GRN.dot"}, dir_.path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(count(result.out, "class=\"edge\""), 8u) << result.out;
  EXPECT_EQ(count(result.out, "class=\"node\""), 5u);
  EXPECT_EQ(count(result.out, "<title>umuDC&#45;&gt;umuDC</title>"), 1u);
}

}  // namespace
