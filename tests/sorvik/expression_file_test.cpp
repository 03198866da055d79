/*
 * Checks how the expression file reader turns a text layout into counts and level arrays: three
 * pairs of a text line and a count line, then a text line before the gene rows and another before
 * the TF rows. The tests pass file content through one helper, which writes it to a temporary file
 * and can record the counts the reader hands to its callback.
 */
#include "sorvik/expression_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sorvik/failure.hpp"
#include "support/test_support.hpp"

namespace {

using testing_support::TempDir;
using testing_support::write_file;

// `seen` belongs to the caller, so counts reported before a read throws can still be inspected.
sorvik::ExpressionData read_text(const std::string& content, std::vector<sorvik::ExpressionCounts>* seen = nullptr) {
  TempDir dir;
  write_file(dir / "data.txt", content);
  return sorvik::read_expression_file((dir / "data.txt").string(), [&](const sorvik::ExpressionCounts& c) {
    if (seen != nullptr) seen->push_back(c);
  });
}

TEST(ExpressionFile, ReadsCountsRowsAndValuesByTheLayout) {
  // Count lines with words after the number, rows with extra tokens, numbers
  // in several forms, and lines after the last TF row.
  const auto data = read_text(
      "header\n"
      "2 genes\n"
      "\n"
      "1 TF here\n"
      "x\n"
      "3\n"
      "genes:\n"
      "1.5e-3  -2\t+.5 extra 99\n"
      "0 1 2\n"
      "TF:\n"
      "4 5 6 7\n"
      "ignored line\n"
      "NA and anything\n");
  EXPECT_EQ(data.counts.genes, 2);
  EXPECT_EQ(data.counts.tfs, 1);
  EXPECT_EQ(data.counts.samples, 3);
  EXPECT_EQ(data.gene_levels, (std::vector<double>{0.0015, -2.0, 0.5, 0.0, 1.0, 2.0}));
  EXPECT_EQ(data.tf_levels, (std::vector<double>{4.0, 5.0, 6.0}));
  EXPECT_EQ(data.gene_level(1, 2), 2.0);
  EXPECT_EQ(data.tf_level(0, 1), 5.0);
}

TEST(ExpressionFile, CrLfLineEndsReadLikeLineFeeds) {
  // The last row has no line end here while the CR LF copy gets one, so both ways a file can end
  // are read.
  const std::string lf = "t\n1\nt\n1\nt\n2\nt\n1 2\nt\n3 4";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const auto a = read_text(lf);
  const auto b = read_text(crlf + "\r\n");
  EXPECT_EQ(a.gene_levels, b.gene_levels);
  EXPECT_EQ(a.tf_levels, b.tf_levels);
  EXPECT_EQ(b.tf_levels, (std::vector<double>{3.0, 4.0}));
}

TEST(ExpressionFile, NoGenesPutsTheTextLineBeforeTheTfRowsOnLine8) {
  const auto data = read_text("t\n0\nt\n1\nt\n2\nline 7\nline 8\n5 6\n");
  EXPECT_TRUE(data.gene_levels.empty());
  EXPECT_EQ(data.tf_levels, (std::vector<double>{5.0, 6.0}));
}

TEST(ExpressionFile, ReadsRowsOfAnyLength) {
  const int samples = 6000;
  std::string row;
  // The row grows to about 53,000 characters; .125 is exact in binary, so the values can be
  // compared without a tolerance.
  for (int k = 0; k < samples; ++k) row += std::to_string(k) + ".125 ";
  const auto data = read_text("t\n1\nt\n1\nt\n" + std::to_string(samples) + "\nt\n" + row + "\nt\n" + row + "\n");
  ASSERT_EQ(data.gene_levels.size(), static_cast<std::size_t>(samples));
  EXPECT_EQ(data.gene_levels.back(), samples - 1 + 0.125);
  EXPECT_EQ(data.tf_levels[5022], 5022.125);
}

TEST(ExpressionFile, ReportsTheCountsBeforeAFaultyRowStopsTheRead) {
  std::vector<sorvik::ExpressionCounts> seen;
  try {
    read_text("t\n1\nt\n1\nt\n2\nt\n1 NA\nt\n1 2\n", &seen);
    FAIL() << "a row with NA was accepted";
  } catch (const sorvik::Failure& failure) {
    EXPECT_EQ(failure.exit_status(), 1);
    EXPECT_NE(std::string(failure.what()).find("data.txt:8: value 1 of gene 0, 'NA'"), std::string::npos)
        << failure.what();
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].samples, 2);
}

}  // namespace
