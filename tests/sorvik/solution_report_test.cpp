/*
 * Checks how read_solution_report turns a solver's text report into a status and two strength
 * matrices, u and v, and which reports it refuses with a Failure. Small reports are built from a
 * shared five-line head plus a column table, while a fixture supplies a long one. Some tests go
 * through a file and the path overload; others pass a stream with the name to use in messages and,
 * optionally, the one gene whose columns are required. The refusal tests match only part of the
 * message, and the tests share nothing but the constant head text.
 */
#include "sorvik/solution_report.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "sorvik/failure.hpp"
#include "support/test_support.hpp"

namespace {

using testing_support::TempDir;
using testing_support::write_file;

// The first six lines of a report as the solver writes them, the header of
// the column table being the sixth.
const std::string kFirstFiveLines =
    "Problem:    \n"
    "Rows:       1\n"
    "Columns:    6\n"
    "Status:     OPTIMAL\n"
    "Objective:  obj = 0.075 (MINimum)\n";
const std::string kHeadWithHeaderOnLine6 =
    kFirstFiveLines + "   No. Column name  St   Activity     Lower bound   Upper bound    Marginal\n";

// The message carries the full path of the temporary file, so callers look for a part such as
// "TRN.out:7:" and not for the whole text.
sorvik::SolutionReport read_text(const std::string& content, int genes, int tfs) {
  TempDir dir;
  write_file(dir / "TRN.out", content);
  return sorvik::read_solution_report((dir / "TRN.out").string(), genes, tfs);
}

// The rows are deliberately irregular: the leading number repeats or is not a number, v may come
// before u, and w and s rows, blank lines and a lone number stand between them. Only the name in
// the second field decides where a value goes.
TEST(SolutionReport, ReadsStrengthColumnsAndPassesOverEverythingElse) {
  const auto report = read_text(kHeadWithHeaderOnLine6 +
                                    "------ ------------ -- ------------- ------------- ------------- -------------\n"
                                    "\n"
                                    "     7\n"
                                    "     1 w(0,0)       B           2.5             0\n"
                                    "     2 s(0,0)       NL            0             0                    1\n"
                                    "     3 u(0,0)       NL            0             0\n"
                                    "     3 v(0,0)       NL            0             0\n"
                                    "     3 u(0,1)       B          0.75             0\n"
                                    "     3 v(0,1)       NL            0             0\n"
                                    "     4 v(1,0)       B          1.25             0\n"
                                    "     4 u(1,0)       NL            0             0\n"
                                    "     5 u(1,1)       B       1.5e-07             0\n"  // exponent form
                                    "     6 v(1,1)       B           0.5             0\n"
                                    "     6 v(1,1)       B           0.25            0\n"  // later line wins
                                    "\tx\tu(1,2)\tNL\t-3\n"                                // tabs separate too
                                    "     9 v(1,2)       NL            0             0\n"
                                    "     9 u(0,2)       NL            0             0\n"
                                    "     9 v(0,2)       NL            0             0\n"
                                    "KKT.PE: max.abs.err = 0.00e+00 on row 0\n"
                                    "        High quality\n"
                                    "End of output\n\n",  // blank lines after it
                                2, 3);
  EXPECT_EQ(report.status, "OPTIMAL");
  EXPECT_TRUE(report.optimal());
  // Row by row with three TFs per gene, so u(i,j) is at i * 3 + j: u(0,1) at 1, u(1,1) at 4 and
  // u(1,2) at 5. The -3 shows that a negative activity is taken as it stands.
  EXPECT_EQ(report.u, (std::vector<double>{0, 0.75, 0, 0, 1.5e-07, -3}));
  // v(1,0) = 1.25 is at 3. v(1,1) at 4 holds 0.25, not 0.5 or the sum 0.75, because a repeated
  // column replaces the earlier value.
  EXPECT_EQ(report.v, (std::vector<double>{0, 0, 0, 1.25, 0.25, 0}));
}

// A real report cut after any line, or inside one, is refused: the columns
// it lacks would otherwise read as "no edge".
TEST(SolutionReport, AReportCutAnywhereIsMalformed) {
  const std::string whole =
      testing_support::read_file(std::string(FIXTURES_DIR) + "/sorvik/long_names_two_line_form.out");
  // With an empty fixture the loop would try no cut at all and the test would prove nothing.
  ASSERT_FALSE(whole.empty());
  for (std::size_t end = 0; end + 1 < whole.size(); ++end) {
    if (whole[end] != '\n' && end % 7 != 0) continue;  // every line end and some cuts inside lines
    // Keeps end + 1 bytes, so a cut at a line end includes its line feed and leaves only complete
    // lines.
    std::istringstream in(whole.substr(0, end + 1), std::ios::binary);
    try {
      // Reaching the next statement means the cut report was accepted. An exception of another
      // type is not caught below and fails the test too.
      sorvik::read_solution_report(in, "TRN.out", 3, 2);
      ADD_FAILURE() << "a report cut after byte " << end + 1 << " of " << whole.size() << " was accepted";
    } catch (const sorvik::Failure& failure) {
      EXPECT_EQ(failure.exit_status(), 1);
      EXPECT_NE(std::string(failure.what()).find("malformed report"), std::string::npos) << failure.what();
    }
  }
  // Losing only the final line feed loses no content: the end line is still complete, so the
  // report must be accepted.
  std::istringstream without_last_line_feed(whole.substr(0, whole.size() - 1), std::ios::binary);
  EXPECT_NO_THROW(sorvik::read_solution_report(without_last_line_feed, "TRN.out", 3, 2));
}

TEST(SolutionReport, EveryColumnMustBeListedAndTheEndPresent) {
  const std::string table = kHeadWithHeaderOnLine6 + "     1 u(0,0) B 2 0\n     2 v(0,0) B 0 0\n";
  // `gene` narrows the completeness check to one gene. The table lists only gene 0, so with two
  // genes it is refused when `gene` is unset, accepted for gene 0, and refused for gene 1 because
  // u(1,0) is absent.
  const struct {
    const char* what;
    std::string content;
    int genes;
    std::optional<int> gene;
    const char* message;  // empty: accepted
    // clang-format off
  } cases[] = {
      {"whole", table + "End of output\n", 1, {}, ""},
      {"no end line", table, 1, {}, "TRN.out: malformed report: it does not end with the line \"End of output\""},
      {"end line cut", table + "End of out", 1, {}, "does not end with the line"},
      {"end line not last", table + "End of output\n     3 w(0,0) B 0 0\n", 1, {}, "does not end with the line"},
      {"a gene's columns missing", table + "End of output\n", 2, {}, "the column u(1,0) is not listed"},
      {"the gene's own columns", table + "End of output\n", 2, 0, ""},
      {"another gene's report", table + "End of output\n", 2, 1, "the column u(1,0) is not listed"},
      {"v missing", kHeadWithHeaderOnLine6 + "     1 u(0,0) B 2 0\nEnd of output\n", 1, {}, "the column v(0,0) is not listed"},
  };
  // clang-format on
  for (const auto& c : cases) {
    std::istringstream in(c.content, std::ios::binary);
    try {
      sorvik::read_solution_report(in, "TRN.out", c.genes, 1, c.gene);
      // Runs only when nothing was thrown, so a case that expects a message fails here.
      EXPECT_STREQ(c.message, "") << c.what << ": accepted";
    } catch (const sorvik::Failure& failure) {
      EXPECT_NE(std::string(failure.what()).find(c.message), std::string::npos) << c.what << ": " << failure.what();
      // Needed beside the search above: find("") succeeds at position 0, so a wrongly refused case
      // with an empty message would otherwise pass.
      EXPECT_STRNE(c.message, "") << c.what << ": " << failure.what();
    }
  }
}

TEST(SolutionReport, ReadsTheSolversTwoLineFormOfLongNames) {
  // A real report: names longer than 12 characters stand on their own line
  // (the columns of the genes and TFs it did not have added by hand).
  const auto report =
      sorvik::read_solution_report(std::string(FIXTURES_DIR) + "/sorvik/long_names_two_line_form.out", 3, 2);
  EXPECT_TRUE(report.optimal());
  // With two TFs per gene, index 5 is 2 * 2 + 1, the column u(2,1).
  EXPECT_EQ(report.u, (std::vector<double>{0, 0, 0, 0, 0, 0.75}));
  // The parentheses matter: (6, 0.0) makes six zeros, while braces would make the two elements 6
  // and 0.
  EXPECT_EQ(report.v, (std::vector<double>(6, 0.0)));
}

TEST(SolutionReport, TakesTheStatusLineAsItStands) {
  const std::string table =
      "   No. Column name  St   Activity\n     1 u(0,0) B 2 0\n     2 v(0,0) B 0 0\nEnd of output\n";
  EXPECT_EQ(read_text("a\nb\nStatus:     UNDEFINED\nc\nd\n" + table, 1, 1).status, "UNDEFINED");
  EXPECT_EQ(read_text("a\nStatus:   INFEASIBLE (FINAL)\nc\nd\ne\n" + table, 1, 1).status, "INFEASIBLE (FINAL)");
  // A missing status line is not a fault: the status is empty, optimal() is false, and the columns
  // are still read.
  const auto no_status = read_text("a\nb\nc\nd\ne\n" + table, 1, 1);
  EXPECT_EQ(no_status.status, std::nullopt);
  EXPECT_FALSE(no_status.optimal());
  EXPECT_EQ(no_status.u, (std::vector<double>{2}));
}

TEST(SolutionReport, MalformedReportsAreFaultsThatNameTheLine) {
  const struct {
    const char* what;
    std::string content;
    const char* message;
    // clang-format off
  } cases[] = {
      {"no header at all", "a\nb\nc\nd\ne\nf\n     1 u(0,0) B 1 0\n", "TRN.out: malformed report: no column table header"},
      {"header before line 6 only", "   No. Column name\nb\nc\nd\ne\n     1 u(0,0) B 1 0\n", "no column table header"},
      {"header in lower case", kFirstFiveLines + "   No. column name\n     1 u(0,0) B 1 0\n", "no column table header"},
      {"a u name of another form", kHeadWithHeaderOnLine6 + "     1 unused B 1 0\n", "TRN.out:7: malformed report: the column name 'unused'"},
      {"one index", kHeadWithHeaderOnLine6 + "     1 u(1) B 1 0\n", ":7: malformed report: the column name 'u(1)'"},
      {"a signed index", kHeadWithHeaderOnLine6 + "     1 v(-1,0) B 1 0\n", "'v(-1,0)'"},
      {"text after the name", kHeadWithHeaderOnLine6 + "     1 u(0,0)x B 1 0\n", "'u(0,0)x'"},
      {"gene index too large", kHeadWithHeaderOnLine6 + "\n     1 u(2,0) B 1 0\n", ":8: malformed report: the column name 'u(2,0)'"},
      {"TF index too large", kHeadWithHeaderOnLine6 + "     1 v(0,3) B 1 0\n", "'v(0,3)' is not u(i,j) or v(i,j) with i below 2 and j below 3"},
      {"no activity", kHeadWithHeaderOnLine6 + "     1 u(0,0) B\n", ":7: malformed report: no activity for column u(0,0)"},
      {"activity not a number", kHeadWithHeaderOnLine6 + "     1 u(0,0) B 1,5 0\n", "the activity '1,5' of column u(0,0)"},
      {"long name at the end", kHeadWithHeaderOnLine6 + "     1 u(0,0)\n", ":7: malformed report: the report ends before the fields of column u(0,0)"},
      {"long name without fields", kHeadWithHeaderOnLine6 + "     1 u(0,0)\n\n", ":8: malformed report: no status and activity"},
  };
  // clang-format on
  for (const auto& c : cases) {
    try {
      read_text(c.content, 2, 3);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const sorvik::Failure& failure) {
      EXPECT_EQ(failure.exit_status(), 1) << c.what;
      EXPECT_NE(std::string(failure.what()).find(c.message), std::string::npos)
          << c.what << ": message was: " << failure.what();
    }
  }
}

TEST(SolutionReport, AMissingReportIsAFault) {
  TempDir dir;
  // A file that cannot be opened gives the same exception type as a malformed one, so a caller
  // needs a single handler.
  EXPECT_THROW(sorvik::read_solution_report((dir / "TRN.out").string(), 1, 1), sorvik::Failure);
}

}  // namespace
