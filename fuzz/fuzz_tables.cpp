// Fuzz target: the table readers on arbitrary bytes, each reader on the same
// file. Every input must give tables whose sizes agree and whose numbers are
// finite, or a TableError with a message.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tables/covariates.hpp"
#include "tables/expression_matrix.hpp"
#include "tables/name_list.hpp"
#include "tables/penalty_factor_table.hpp"
#include "tables/sample_sheet.hpp"
#include "tables/table_error.hpp"
#include "tables/time_series_file.hpp"

namespace {

void check_matrix(const model::LevelMatrix& levels) {
  if (levels.values.size() != levels.gene_count() * levels.sample_count()) std::abort();
  if (levels.gene_count() == 0 || levels.sample_count() == 0) std::abort();
  for (const double value : levels.values) {
    if (!std::isfinite(value)) std::abort();
  }
}

template <typename Read>
void expect_table_or_fault(Read&& read) {
  try {
    read();
  } catch (const tables::TableError& error) {
    if (std::string(error.what()).empty()) std::abort();
  }
}

}  // namespace

// The file every input is written to, removed when the fuzzer ends.
struct ScratchFile {
  std::string path = "/tmp/fuzz_tables." + std::to_string(::getpid()) + ".csv";
  ~ScratchFile() { std::remove(path.c_str()); }
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFile scratch;
  const std::string& path = scratch.path;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  for (const auto orientation : {tables::Orientation::genes_in_rows, tables::Orientation::samples_in_rows}) {
    expect_table_or_fault([&] {
      const tables::MatrixTable table = tables::read_expression_matrix(path, {orientation, true});
      check_matrix(table.levels);
      if (table.sample_places.size() != table.levels.sample_count()) std::abort();
    });
  }
  expect_table_or_fault([&] {
    const tables::TimeSeriesTable table = tables::read_time_series_file(path, false);
    check_matrix(table.matrix.levels);
    std::size_t samples = 0;
    for (const model::TimeSeries& course : table.series) {
      if (course.samples.size() < 2 || course.samples.size() != course.times.size()) std::abort();
      for (std::size_t k = 1; k < course.times.size(); ++k) {
        if (!(course.times[k] > course.times[k - 1])) std::abort();
      }
      samples += course.samples.size();
    }
    if (samples != table.matrix.levels.sample_count()) std::abort();
  });
  expect_table_or_fault([&] {
    const tables::SampleSheet sheet = tables::read_sample_sheet(path);
    for (const tables::SheetSeries& series : sheet.series) {
      if (series.rows.size() < 2) std::abort();
    }
  });
  expect_table_or_fault([&] { tables::read_name_list(path, "TF"); });
  expect_table_or_fault([&] { tables::read_penalty_factors(path); });
  expect_table_or_fault([&] {
    const tables::CovariateTable table = tables::read_covariates(path);
    for (const tables::CovariateRow& row : table.rows) {
      if (row.values.size() != table.names.size()) std::abort();
    }
  });
  return 0;
}
