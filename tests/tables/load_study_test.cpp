// A study made from its files: what the study holds, and each check across
// files with the message it gives.
#include "tables/load_study.hpp"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_support.hpp"
#include "tables/table_error.hpp"

namespace {

using testing_support::TempDir;
using testing_support::write_file;

// Files by name, written into a fresh directory; the StudyFiles refer to
// them by name.
struct Study {
  // Each Study owns its directory, so its files last until the end of the test or of the loop pass
  // that made it.
  TempDir dir;
  tables::StudyFiles files;

  // Returns the full path, which ends in the given name. CrossChecks relies on that ending to find
  // "tfs:2:1" in a message.
  std::string file(const std::string& name, const std::string& content) {
    write_file(dir / name, content);
    return (dir / name).string();
  }
};

// Genes g1 to g3 are indices 0 to 2 and samples a to d are 0 to 3. The level of gene g in sample s
// is 4g + s + 1, so a mixed-up index shows up as a wrong number.
const std::string kMatrix = "gene\ta\tb\tc\td\ng1\t1\t2\t3\t4\ng2\t5\t6\t7\t8\ng3\t9\t10\t11\t12\n";

TEST(LoadStudy, TimeCoursesFromASheet) {
  Study s;
  s.files.expression = s.file("m.tsv", kMatrix);
  // Interleaved courses, the matrix's samples in another order.
  s.files.samples = s.file("sheet.csv", "series,sample,time\nB,c,0\nA,b,1\nB,a,2.5\nA,d,3\n");
  // The file's order is kept: g3 then g1 become regulators 2 and 0, not the matrix's order.
  s.files.tfs = s.file("tfs.txt", "g3\ng1\n");
  s.files.penalty_factors = s.file("p.tsv", "g3\tg2\t0\n");
  s.files.covariates = s.file("cov.tsv", "sample\ton\nd\t1\na\t0\nc\t1\nb\t0\n");
  const model::StudyData study = tables::load_study(s.files);
  ASSERT_EQ(study.series.size(), 2u);
  // Courses come in the order the sheet first names them, so B, on its first row, precedes A.
  EXPECT_EQ(study.series[0].name, "B");
  // Samples are column indices of the matrix: course B runs from c to a, which is 2 then 0.
  EXPECT_EQ(study.series[0].samples, (std::vector<std::size_t>{2, 0}));
  EXPECT_EQ(study.series[0].times, (std::vector<double>{0, 2.5}));
  EXPECT_EQ(study.series[1].samples, (std::vector<std::size_t>{1, 3}));
  EXPECT_EQ(study.regulators, (std::vector<std::size_t>{2, 0}));
  // No targets file was given, so every gene is a target.
  EXPECT_EQ(study.targets, (std::vector<std::size_t>{0, 1, 2}));
  ASSERT_EQ(study.penalty_factors.size(), 1u);
  EXPECT_EQ(study.penalty_factors[0].regulator, 2u);
  EXPECT_EQ(study.penalty_factors[0].target, 1u);
  EXPECT_EQ(study.penalty_factors[0].factor, 0.0);
  EXPECT_EQ(study.covariates.names, (std::vector<std::string>{"on"}));
  // The covariate rows come as d, a, c, b but the values follow the matrix: a 0, b 0, c 1, d 1.
  EXPECT_EQ(study.covariates.values, (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(study.levels.at(1, 2), 7.0);
}

TEST(LoadStudy, SteadyStatesWithPerturbationsInTheMatrixGeneOrder) {
  Study s;
  s.files.expression = s.file("m.csv", "id,g1,g2,g3\nx,1,2,3\ny,4,5,6\n");
  s.files.samples_in_rows = true;
  s.files.log2 = true;
  // The perturbation files list the genes in another order: row i perturbs
  // their header's gene i.
  s.files.knockouts = s.file("ko.tsv", "g2\tg3\tg1\n0\t1\t2\n3\t0\t4\n5\t6\t0\n");
  s.files.wildtype = s.file("wt.tsv", "\"g3\"\t\"g1\"\t\"g2\"\n1\t2\t3\n");
  const model::StudyData study = tables::load_study(s.files);
  EXPECT_TRUE(study.series.empty());
  EXPECT_EQ(study.levels.samples, (std::vector<std::string>{"x", "y"}));
  // Values lie gene by gene, and log2 input is raised back to plain levels: g1 has 1 and 4, giving
  // 2 and 16, then g2 gives 4 and 32.
  EXPECT_EQ(study.levels.values, (std::vector<double>{2, 16, 4, 32, 8, 64}));
  const model::LevelMatrix& ko = study.perturbations.knockouts;
  EXPECT_EQ(ko.genes, (std::vector<std::string>{"g1", "g2", "g3"}));
  // Columns are reordered along with the rows, so column i is the deletion of gene i and the
  // diagonal holds each deleted gene's own level.
  EXPECT_EQ(ko.samples, ko.genes);
  for (std::size_t g = 0; g < 3; ++g) EXPECT_EQ(ko.at(g, g), 1.0) << "a knocked-out gene's level 2^0";
  EXPECT_EQ(ko.at(0, 1), 4.0);   // g1 with g2 deleted: row 1, column 3 (2^2)
  EXPECT_EQ(ko.at(2, 0), 64.0);  // g3 with g1 deleted: row 3, column 2 (2^6)
  EXPECT_EQ(study.perturbations.wildtype.samples, (std::vector<std::string>{"wildtype"}));
  // The quoted header lists g3, g1, g2 with 1, 2, 3; in the study's order that is 2, 3, 1, hence
  // 4, 8, 2.
  EXPECT_EQ(study.perturbations.wildtype.values, (std::vector<double>{4, 8, 2}));
  // A perturbation file that is not given leaves an empty matrix.
  EXPECT_EQ(study.perturbations.knockdowns.gene_count(), 0u);
}

TEST(LoadStudy, TimeSeriesLayoutWithCovariatesByCourseAndPoint) {
  Study s;
  // Blank lines separate the courses, here one of two points and one of three.
  s.files.time_series = s.file("ts.tsv", "Time\tG1\tG2\n\n0\t1\t2\n10\t3\t4\n\n0\t5\t6\n10\t7\t8\n20\t9\t9\n");
  // With no sample names in this layout, covariates name a sample as course:point, both counted
  // from one; 2:3 is the last point of the second course.
  s.files.covariates = s.file("cov.tsv", "sample\tperturbed\n1:1\t1\n1:2\t0\n2:1\t1\n2:2\t1\n2:3\t0\n");
  s.files.targets = s.file("targets.txt", "G2\n");
  const model::StudyData study = tables::load_study(s.files);
  ASSERT_EQ(study.series.size(), 2u);
  // Sample indices run on across courses, so the second starts at 2, after the first one's two
  // points.
  EXPECT_EQ(study.series[1].samples, (std::vector<std::size_t>{2, 3, 4}));
  EXPECT_EQ(study.series[1].times, (std::vector<double>{0, 10, 20}));
  EXPECT_EQ(study.covariates.values, (std::vector<double>{1, 0, 1, 1, 0}));
  EXPECT_EQ(study.targets, (std::vector<std::size_t>{1}));
  // Restricting the targets leaves the regulators alone: without a TF file every gene is one.
  EXPECT_EQ(study.regulators, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(study.covariates.names, (std::vector<std::string>{"perturbed"}));
}

TEST(LoadStudy, SingleCellMatrixWithPseudotimeLineages) {
  // Genes in rows under an empty first header cell, cells as columns.
  Study s;
  s.files.expression = s.file("ExpressionData.csv", ",c1,c2,c3,c4\ng1,1,2,3,4\ng2,5,6,7,8\n");
  s.files.samples =
      s.file("PseudoTime.csv", ",PseudoTime1,PseudoTime2\nc1,0.5,NA\nc2,0.1,0.2\nc3,0.9,0.1\nc4,NA,0.3\n");
  const model::StudyData study = tables::load_study(s.files);
  ASSERT_EQ(study.series.size(), 2u);
  EXPECT_EQ(study.series[0].name, "PseudoTime1");
  // Each pseudotime column becomes a course of its own, sorted by time: c2 at 0.1, c1 at 0.5, c3
  // at 0.9. NA keeps c4 out of this lineage.
  EXPECT_EQ(study.series[0].samples, (std::vector<std::size_t>{1, 0, 2}));
  EXPECT_EQ(study.series[0].times, (std::vector<double>{0.1, 0.5, 0.9}));
  // c2 and c3 have a time in both columns and so belong to both courses, here in the opposite
  // order.
  EXPECT_EQ(study.series[1].samples, (std::vector<std::size_t>{2, 1, 3}));
}

struct CrossCase {
  std::string label;
  std::map<std::string, std::string> files;  // option name -> content
  // A part of the expected message, starting at the file's name, followed where it applies by line
  // and column counted from one.
  std::string fault;
};

TEST(LoadStudy, CrossChecks) {
  const std::string sheet = "sample\tseries\ttime\na\tA\t0\nb\tA\t1\nc\tB\t0\nd\tB\t1\n";
  // clang-format off
  const std::vector<CrossCase> cases = {
      {"a sheet sample not in the matrix", {{"samples", sheet + "e\tB\t2\n"}},
       "samples:6:1: the sample 'e' is not in the expression matrix "},
      {"a matrix sample not in the sheet", {{"samples", "sample\tseries\ttime\na\tA\t0\nb\tA\t1\nc\tA\t2\n"}},
       "expression:1:5: the sample 'd' has no row in the sample sheet "},
      {"a TF not in the matrix", {{"tfs", "g1\ng9\n"}}, "tfs:2:1: the TF 'g9' is not a gene of the expression data "},
      {"a target not in the matrix", {{"targets", "\"g 1\"\n"}}, "targets:1:1: the target 'g 1' is not a gene"},
      {"a duplicate TF", {{"tfs", "g1\ng1\n"}}, "tfs:2:1: the TF 'g1' appears twice"},
      {"a penalty regulator not in the matrix", {{"penalty_factors", "g1\tg2\t1\nzz\tg2\t1\n"}},
       "penalty_factors:2:1: the regulator 'zz' is not a gene of the expression data"},
      {"a penalty target not in the matrix", {{"penalty_factors", "g1\tzz\t1\n"}},
       "penalty_factors:1:2: the target 'zz' is not a gene"},
      {"a covariate sample not in the matrix", {{"covariates", "s\tx\na\t1\nq\t1\n"}},
       "covariates:3:1: the sample 'q' is not in the expression data "},
      {"a matrix sample without covariates", {{"covariates", "s\tx\na\t1\nb\t1\nd\t1\n"}},
       "expression:1:4: the sample 'c' has no row in the covariates "},
      {"knockouts missing a gene", {{"knockouts", "g1\tg2\n0\t1\n1\t0\n"}},
       "knockouts:1: the header lacks the study's gene 'g3'"},
      {"knockouts with a gene more", {{"knockouts", "g1\tg2\tg3\tg4\n0\t1\t1\t1\n"}},
       "knockouts:1:4: the gene 'g4' is not in the study's expression data"},
      {"knockouts with a row short", {{"knockouts", "g1\tg2\tg3\n0\t1\t1\n1\t0\t1\n"}},
       "knockouts: the file holds 2 rows of levels, but one per gene is needed: 3"},
      {"a wildtype of two rows", {{"wildtype", "g1\tg2\tg3\n1\t1\t1\n1\t1\t1\n"}},
       "wildtype: the file holds 2 rows of levels, but a wildtype table holds one"},
      {"a knockdown level not a number", {{"knockdowns", "g1\tg2\tg3\n1\t1\t1\n1\tNA\t1\n1\t1\t1\n"}},
       "knockdowns:3:2: the level 'NA' is not a finite number (gene 'g2', sample '2')"},
  };
  // clang-format on
  for (const CrossCase& c : cases) {
    SCOPED_TRACE(c.label);
    Study s;
    // The matrix itself is the same valid one in every case; naming its file "expression" lets
    // faults found there be matched too, such as 1:5 for d, the fifth header cell.
    s.files.expression = s.file("expression", kMatrix);
    // The option's name serves as the file name as well, which puts it at the front of the
    // message's location.
    for (const auto& [option, content] : c.files) {
      const std::string path = s.file(option, content);
      if (option == "samples") s.files.samples = path;
      if (option == "tfs") s.files.tfs = path;
      if (option == "targets") s.files.targets = path;
      if (option == "penalty_factors") s.files.penalty_factors = path;
      if (option == "covariates") s.files.covariates = path;
      if (option == "knockouts") s.files.knockouts = path;
      if (option == "knockdowns") s.files.knockdowns = path;
      if (option == "wildtype") s.files.wildtype = path;
    }
    // Stays empty when nothing is thrown, so the search below fails and a missing check is
    // noticed. An exception of an unrelated type is not caught here and fails the test as well.
    std::string fault;
    try {
      tables::load_study(s.files);
    } catch (const tables::TableError& error) {
      fault = error.what();
    }
    EXPECT_NE(fault.find(c.fault), std::string::npos) << "message: " << fault;
  }
}

TEST(LoadStudy, FilesThatCannotGoTogether) {
  Study s;
  // No source of levels at all.
  EXPECT_THROW(tables::load_study(s.files), std::invalid_argument);
  s.files.expression = s.file("m.tsv", kMatrix);
  s.files.time_series = s.file("t.tsv", "Time\tg1\n0\t1\n1\t1\n");
  // Two sources of levels at once, a matrix and a time-series file.
  EXPECT_THROW(tables::load_study(s.files), std::invalid_argument);
  // The time-series file set above stays in place, so the last call pairs it with a sample sheet,
  // although that layout already carries its own courses and times.
  s.files.expression.reset();
  s.files.samples = s.file("sheet.tsv", "sample\tseries\ttime\n");
  EXPECT_THROW(tables::load_study(s.files), std::invalid_argument);
}

}  // namespace
