/*
 * Pins the text of the LP model that write_lp_model produces for small hand-made data. One helper
 * packs counts and levels into the data type, another writes the model to a scratch file and hands
 * back its whole text, and the tests compare that text in full or search it for telling pieces.
 * The cases cover counts of zero, the line break after eight terms, signs and negative zero, and a
 * path that cannot be opened for writing.
 */
#include "sorvik/lp_model_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "sorvik/failure.hpp"
#include "support/test_support.hpp"

namespace {

using testing_support::read_file;
using testing_support::TempDir;

// The sizes are not checked here: gene_levels needs genes * samples values and tf_levels needs tfs
// * samples.
sorvik::ExpressionData make_data(int genes, int tfs, int samples, std::vector<double> gene_levels,
                                 std::vector<double> tf_levels) {
  return sorvik::ExpressionData{{genes, tfs, samples}, std::move(gene_levels), std::move(tf_levels)};
}

std::string model_text(const sorvik::ExpressionData& data, double weight) {
  TempDir dir;
  sorvik::write_lp_model((dir / "TRN.lp").string(), data, weight);
  return read_file(dir / "TRN.lp");
}

TEST(LpModelWriter, WritesTheWorkedExampleByteForByte) {
  const auto data = make_data(2, 2, 3, {1.5, 0, -2, 0.25, 1, 3}, {1, -0.5, 2, 0, 3, -1});
  EXPECT_EQ(model_text(data, 0.1), read_file(std::string(FIXTURES_DIR) + "/sorvik/worked_example.lp"));
}

TEST(LpModelWriter, NoGenesWritesTheEmptyFrame) {
  EXPECT_EQ(model_text(make_data(0, 2, 3, {}, {1, 2, 3, 4, 5, 6}), 0.1), "\nMinimize\nobj:\n\nSubject To\nEnd\n");
}

// Without TFs a row keeps just its error pair and the gene level on the right, so the two samples
// give 1.000000 and -1.000000.
TEST(LpModelWriter, NoTfsWritesErrorTermsOnly) {
  EXPECT_EQ(model_text(make_data(1, 0, 2, {1, -1}, {}), 0.5),
            "\nMinimize\nobj: + w(0,0)+ s(0,0)  + w(0,1)+ s(0,1) \n\nSubject To\n"
            " + w(0,0) - s(0,0) = 1.000000\n"
            " + w(0,1) - s(0,1) = -1.000000\nEnd\n");
}

TEST(LpModelWriter, EighthObjectiveTermAtTheEndLeavesTwoEmptyLines) {
  // 4 error terms and 4 strength terms: the objective ends on a full group of eight.
  const auto text = model_text(make_data(1, 4, 4, {0, 0, 0, 0}, std::vector<double>(16, 1.0)), 0.0);
  // One line end comes from the full group of eight, one ends the objective and one is the usual
  // empty line before the rows.
  EXPECT_NE(text.find("0.000000 v(0,3) \n\n\nSubject To\n"), std::string::npos) << text;
}

TEST(LpModelWriter, ChoosesTheTermFormBySignAndWritesNegativeZeroAsZero) {
  // One gene, one sample, five TFs: -0, a tiny negative level, zero, a
  // negative level and a tiny positive one; the gene level is -0 and the
  // penalty weight -0.
  const auto data = make_data(1, 5, 1, {-0.0}, {-0.0, -0.0000001, 0.0, -2.5, 0.0000001});
  // The level -0.0000001 also prints as zero but keeps the form for negative levels, so the form
  // follows the value's sign and not its printed digits. Negative zero counts as zero for levels
  // and weight, yet the right-hand side keeps its minus.
  const std::string text = model_text(data, -0.0);
  EXPECT_NE(text.find("obj: + w(0,0)+ s(0,0)  + 0.000000 u(0,0)+ 0.000000 v(0,0) "), std::string::npos) << text;
  EXPECT_EQ(text.find("-0.000000 u(0,0)+"), std::string::npos) << text;
  EXPECT_NE(text.find("\nSubject To\n"
                      " + 0.000000 u(0,0) - 0.000000 v(0,0)"
                      "  -0.000000 u(0,1) + 0.000000 v(0,1)"
                      " + 0.000000 u(0,2) - 0.000000 v(0,2)"
                      "  -2.500000 u(0,3) + 2.500000 v(0,3)"
                      " + 0.000000 u(0,4) - 0.000000 v(0,4)"
                      " + w(0,0) - s(0,0) = -0.000000\nEnd\n"),
            std::string::npos)
      << text;
}

TEST(LpModelWriter, TheWrapCountRunsOnAcrossRowsAndGenes) {
  // Three TF terms per row: breaks fall after the 8th and 16th TF term, that
  // is inside the third row and inside the sixth row (gene 1, sample 2).
  const auto text = model_text(make_data(2, 3, 3, std::vector<double>(6, 1.0), std::vector<double>(9, 1.0)), 1.0);
  // 11 is the length of "Subject To" with its line end, so rows starts at the first constraint.
  const std::string rows = text.substr(text.find("Subject To\n") + 11);
  EXPECT_NE(rows.find("u(0,1) - 1.000000 v(0,1)\n + 1.000000 u(0,2)"), std::string::npos) << rows;
  EXPECT_NE(rows.find("u(1,0) - 1.000000 v(1,0)\n + 1.000000 u(1,1) - 1.000000 v(1,1) + 1.000000 u(1,2) - "
                      "1.000000 v(1,2) + w(1,2)"),
            std::string::npos)
      << rows;
  // Six rows, two wrap breaks and the End line.
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 6 + 2 + 1) << rows;
}

// A directory already holds the file's name, which makes the open fail even for a user with full
// rights.
TEST(LpModelWriter, AFileThatCannotBeCreatedIsAFault) {
  TempDir dir;
  std::filesystem::create_directory(dir / "TRN.lp");
  try {
    sorvik::write_lp_model((dir / "TRN.lp").string(), make_data(0, 0, 0, {}, {}), 0.1);
    FAIL() << "writing over a directory succeeded";
  } catch (const sorvik::Failure& failure) {
    EXPECT_EQ(failure.exit_status(), 1);
    EXPECT_NE(std::string(failure.what()).find("TRN.lp: cannot be created: Is a directory"), std::string::npos)
        << failure.what();
  }
}

}  // namespace
