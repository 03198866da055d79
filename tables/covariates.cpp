/*
 * Turns a delimited table into covariate names and one row of numbers per sample, stopping at the
 * first fault with its place in the file. The header fixes the names and the width, and each later
 * row is checked against that width before its cells are read, so values match names by position.
 */
#include "tables/covariates.hpp"

#include <optional>

#include "tables/cell_number.hpp"
#include "tables/delimited_reader.hpp"
#include "tables/name_index.hpp"

namespace tables {

CovariateTable read_covariates(const TableSource& source) {
  DelimitedReader reader(source);
  CovariateTable table;
  Record header, row;
  reader.read_header(header, "the header: a label such as sample, then the covariate names");
  NameIndex names("covariate name");
  // Cell 0 is the label, which is neither checked nor kept; cell n names covariate n - 1.
  for (std::size_t cell = 1; cell < header.size(); ++cell) {
    names.add(header.cells[cell], reader.cell_place(header, cell));
    table.names.emplace_back(header.cells[cell]);
  }
  if (table.names.empty()) fail(reader.line_place(header), "the header names no covariate after its label");
  NameIndex samples("sample id");
  while (reader.next_row(row)) {
    const std::string_view sample = row.cells[0];
    // The width comes first: it keeps names[cell - 1] below within range, and a cut-off row is
    // reported as such rather than as a bad value.
    if (row.size() != header.size()) {
      fail(reader.line_place(row), "the row holds " + std::to_string(row.size()) + " cells where the header holds " +
                                       std::to_string(header.size()) + " (a sample id, then one value per covariate)" +
                                       concerning("", sample));
    }
    samples.add(sample, reader.cell_place(row, 0));
    CovariateRow& entry = table.rows.emplace_back();
    // Copied into a string, since the row's cells point into text that the next read may move.
    entry.sample = sample;
    entry.sample_place = reader.cell_place(row, 0);
    for (std::size_t cell = 1; cell < row.size(); ++cell) {
      const std::optional<double> value = parse_number(row.cells[cell]);
      if (!value) {
        fail(reader.cell_place(row, cell), "covariate " + quoted(table.names[cell - 1]) + ": the value " +
                                               not_a_number(row.cells[cell]) + "; code a category as 0/1 columns" +
                                               concerning("", sample));
      }
      entry.values.push_back(*value);
    }
  }
  return table;
}

}  // namespace tables
