// Fuzz target: the table readers on arbitrary bytes, each reader on the same
// text, read from memory (tables/table_source.hpp) through the parser that
// files go through. Every input must give tables whose sizes agree and whose
// numbers are finite, or a TableError whose message begins with the text's
// name.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tables/covariates.hpp"
#include "tables/expression_matrix.hpp"
#include "tables/name_list.hpp"
#include "tables/penalty_factor_table.hpp"
#include "tables/perturbation_table.hpp"
#include "tables/sample_sheet.hpp"
#include "tables/table_error.hpp"
#include "tables/table_source.hpp"
#include "tables/time_series_file.hpp"

namespace {

// The name handed to the in-memory source, and so the prefix that expect_table_or_fault looks for
// in each fault's message.
constexpr std::string_view kName = "input.csv";

// Checks a matrix that a reader accepted. The size test alone would let a table of 0 genes and no
// values through, so empty sides are tested on their own.
void check_matrix(const model::LevelMatrix& levels) {
  if (levels.values.size() != levels.gene_count() * levels.sample_count()) std::abort();
  if (levels.gene_count() == 0 || levels.sample_count() == 0) std::abort();
  for (const double value : levels.values) {
    if (!std::isfinite(value)) std::abort();
  }
}

// Only a TableError counts as a proper refusal. An exception of another type leaves the fuzz
// target uncaught and ends the run as a crash, just as an abort does.
template <typename Read>
void expect_table_or_fault(Read&& read) {
  try {
    read();
  } catch (const tables::TableError& error) {
    const std::string_view message = error.what();
    // A message equal to the name alone names no fault, so something must follow it.
    if (!message.starts_with(kName) || message.size() <= kName.size()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto source = tables::TableSource::in_memory({reinterpret_cast<const char*>(data), size}, std::string(kName));

  for (const auto orientation : {tables::Orientation::genes_in_rows, tables::Orientation::samples_in_rows}) {
    expect_table_or_fault([&] {
      const tables::MatrixTable table = tables::read_expression_matrix(source, {orientation, true});
      check_matrix(table.levels);
      if (table.sample_places.size() != table.levels.sample_count()) std::abort();
    });
  }
  expect_table_or_fault([&] {
    const tables::TimeSeriesTable table = tables::read_time_series_file(source, false);
    check_matrix(table.matrix.levels);
    std::size_t samples = 0;
    for (const model::TimeSeries& course : table.series) {
      if (course.samples.size() < 2 || course.samples.size() != course.times.size()) std::abort();
      // Written as a negated `>` so that a NaN time aborts too; `<=` would be false for NaN and
      // let it pass.
      for (std::size_t k = 1; k < course.times.size(); ++k) {
        if (!(course.times[k] > course.times[k - 1])) std::abort();
      }
      samples += course.samples.size();
    }
    // The courses must divide the matrix's samples among them with none left over: courses of 3
    // and 4 points need exactly 7 samples.
    if (samples != table.matrix.levels.sample_count()) std::abort();
  });
  expect_table_or_fault([&] {
    const tables::SampleSheet sheet = tables::read_sample_sheet(source);
    for (const tables::SheetSeries& series : sheet.series) {
      if (series.rows.size() < 2) std::abort();
    }
  });
  // The name list and the penalty factors are read for their faults alone; what they return is not
  // looked at.
  expect_table_or_fault([&] { tables::read_name_list(source, "TF"); });
  expect_table_or_fault([&] { tables::read_penalty_factors(source); });
  expect_table_or_fault([&] {
    const tables::CovariateTable table = tables::read_covariates(source);
    for (const tables::CovariateRow& row : table.rows) {
      if (row.values.size() != table.names.size()) std::abort();
    }
  });
  // A study of two genes, in another order than the seed's header.
  static const std::vector<std::string> genes = {"G2", "G1"};
  // The levels must come back in the order of `genes`, G2 before G1, whatever order the text names
  // them in.
  for (const auto kind : {tables::Perturbation::knockouts, tables::Perturbation::wildtype}) {
    expect_table_or_fault([&] {
      const model::LevelMatrix levels = tables::read_perturbation_table(source, kind, genes, false);
      check_matrix(levels);
      if (levels.genes != genes) std::abort();
    });
  }
  return 0;
}
