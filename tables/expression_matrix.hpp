// The expression matrix: the level of every gene in every sample, in one of
// two orientations (the cells as delimited_reader.hpp defines them).
//
// Genes in rows (the default):
//   header   a label (any text, may be empty), then one sample id per column
//   rows     a gene name, then one level per sample
// A header without the label (one cell fewer than the rows, as R writes row
// names) is taken too.
//
// Samples in rows (the transposed orientation):
//   header   a label, then one gene name per column
//   rows     a sample id, then one level per gene
// The rows hold no sample id when the sample ids are `absent`, or, left to
// the file, when the header and the first row have as many cells, the
// header's first cell is not empty and the first row's first cell is a
// number: then every header cell is a gene name, every row cell a level, and
// the samples are named by their row, "1", "2", ... A header one cell
// shorter than the rows is a header without the label.
//
// Every row has the first row's number of cells. Gene names and sample ids
// are not empty and appear once. Levels are numbers (cell_number.hpp), taken
// as 2^v for log2 levels. At least one gene and one sample. Any fault throws
// TableError naming the file, line, column and the gene or sample.
//
// The table comes from a TableSource (table_source.hpp): a file or text in
// memory; the overload on a path reads that file. So for every reader of
// tables.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/study_data.hpp"
#include "tables/table_source.hpp"

namespace tables {

enum class Orientation { genes_in_rows, samples_in_rows };
enum class SampleIds { from_file, absent };

struct MatrixOptions {
  Orientation orientation = Orientation::genes_in_rows;
  bool log2 = false;
  SampleIds sample_ids = SampleIds::from_file;  // samples in rows only
  // A table whose levels are at most model::kCompressedShare non-zero is
  // held compressed (model::LevelMatrix), the dense matrix never built.
  bool compress_mostly_zeros = false;
};

// A cell of the file: where a sample's id stands (its row's first cell for
// samples in rows, column 0 when the rows hold no id).
struct CellPlace {
  std::size_t line = 0;
  std::size_t column = 0;
};

struct MatrixTable {
  model::LevelMatrix levels;
  std::vector<CellPlace> sample_places;
};

MatrixTable read_expression_matrix(const TableSource& source, const MatrixOptions& options);
inline MatrixTable read_expression_matrix(const std::string& path, const MatrixOptions& options) {
  return read_expression_matrix(TableSource::file(path), options);
}

// Fills levels.values (gene-major) from the same levels held sample by
// sample (by_sample[sample * gene_count + gene]), for the tables whose rows
// are samples; genes and samples are already named.
void set_levels_from_sample_rows(const std::vector<double>& by_sample, model::LevelMatrix& levels);

// The same levels held compressed, gene by gene (levels.values left empty).
void set_compressed_levels_from_sample_rows(const std::vector<double>& by_sample, model::LevelMatrix& levels);

// Whether levels with `nonzeros` of `count` not zero are held compressed.
bool mostly_zeros(std::size_t nonzeros, std::size_t count);

}  // namespace tables
