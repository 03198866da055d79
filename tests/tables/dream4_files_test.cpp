// The DREAM4 benchmark files, where the machine has them (they are not part
// of the repository): every file of the 10- and 100-gene networks reads, with
// the shapes the benchmark's README gives and values as the files print
// them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_support.hpp"
#include "tables/expression_matrix.hpp"
#include "tables/load_study.hpp"

namespace {

tables::StudyFiles network_files(const std::filesystem::path& network) {
  tables::StudyFiles files;
  files.time_series = (network / "timeseries.tsv").string();
  files.knockouts = (network / "knockouts.tsv").string();
  files.knockdowns = (network / "knockdowns.tsv").string();
  files.wildtype = (network / "wildtype.tsv").string();
  return files;
}

TEST(Dream4Files, TimeSeriesAndPerturbationsOfEveryNetwork) {
  SKIP_WITHOUT_DREAM4();
  const std::filesystem::path folder = testing_support::dream4_folder();
  for (const int size : {10, 100}) {
    for (int network = 1; network <= 3; ++network) {
      const std::filesystem::path dir =
          folder / ("insilico_size" + std::to_string(size) + "_" + std::to_string(network));
      SCOPED_TRACE(dir.string());
      const model::StudyData study = tables::load_study(network_files(dir));
      const std::size_t courses = size == 10 ? 5 : 10;
      ASSERT_EQ(study.levels.gene_count(), static_cast<std::size_t>(size));
      EXPECT_EQ(study.levels.genes.front(), "G1");
      ASSERT_EQ(study.series.size(), courses);
      EXPECT_EQ(study.levels.sample_count(), courses * 21);
      for (const model::TimeSeries& course : study.series) {
        ASSERT_EQ(course.times.size(), 21u);
        EXPECT_EQ(course.times.front(), 0.0);
        EXPECT_EQ(course.times.back(), 1000.0);
      }
      // Row i of the knockouts deletes gene i: its level there is (about) 0.
      for (std::size_t g = 0; g < study.levels.gene_count(); ++g) {
        EXPECT_LT(study.perturbations.knockouts.at(g, g), 0.01) << study.levels.genes[g];
      }
      EXPECT_EQ(study.perturbations.knockdowns.sample_count(), static_cast<std::size_t>(size));
      EXPECT_EQ(study.perturbations.wildtype.sample_count(), 1u);

      const std::filesystem::path multifactorial =
          size == 10 ? dir / "multifactorial.tsv"
                     : folder / ("insilico_size100_" + std::to_string(network) + "_multifactorial/multifactorial.tsv");
      const auto steady =
          tables::read_expression_matrix(multifactorial.string(), {tables::Orientation::samples_in_rows, false});
      EXPECT_EQ(steady.levels.genes, study.levels.genes);
      EXPECT_EQ(steady.levels.sample_count(), static_cast<std::size_t>(size == 10 ? 10 : 100));
    }
  }
  // Values as the file prints them: network 1 of size 10, the first time
  // point, and the first knockout row's G2.
  const model::StudyData first = tables::load_study(network_files(folder / "insilico_size10_1"));
  EXPECT_EQ(first.levels.at(0, 0), 0.6665114);
  EXPECT_EQ(first.levels.at(9, 1), 0.7327167);
  EXPECT_EQ(first.perturbations.knockouts.at(1, 0), 0.3726836);
  EXPECT_EQ(first.perturbations.wildtype.at(0, 0), 0.6046824);
}

}  // namespace
