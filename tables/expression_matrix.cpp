#include "tables/expression_matrix.hpp"

#include <algorithm>
#include <limits>

#include "tables/cell_number.hpp"
#include "tables/delimited_reader.hpp"
#include "tables/level_cell.hpp"
#include "tables/name_index.hpp"

namespace tables {

namespace {

// The header's cells as strings of their own: reading the next record may
// move the text the record's cells point into.
std::vector<std::string> owned_cells(const Record& header) { return {header.cells.begin(), header.cells.end()}; }

void check_width(const DelimitedReader& reader, const Record& row, std::size_t width, const std::string& holds,
                 std::string_view gene, std::string_view sample) {
  if (row.size() == width) return;
  fail(reader.line_place(row), "the row holds " + std::to_string(row.size()) + " cells where the first row holds " +
                                   std::to_string(width) + " (" + holds + ")" + concerning(gene, sample));
}

// The header's width against the first row's: the cells of the header that
// are names, from `first_name`.
std::size_t first_name_cell(const DelimitedReader& reader, const Record& header, const Record& row) {
  if (row.size() == header.size()) return 1;
  if (row.size() == header.size() + 1) return 0;
  fail(reader.line_place(row),
       "the first row holds " + std::to_string(row.size()) + " cells, but the header holds " +
           std::to_string(header.size()) +
           " (a row has as many cells as the header, or one more when the header has no label)");
}

std::size_t count_nonzeros(const std::vector<double>& values) {
  return static_cast<std::size_t>(std::count_if(values.begin(), values.end(), [](double v) { return v != 0; }));
}

// Gene-major dense levels moved into the compressed form.
void compress_gene_rows(model::LevelMatrix& levels) {
  const std::size_t sample_count = levels.sample_count();
  levels.gene_start.assign(1, 0);
  for (std::size_t g = 0; g < levels.gene_count(); ++g) {
    for (std::size_t s = 0; s < sample_count; ++s) {
      const double value = levels.values[g * sample_count + s];
      if (value == 0) continue;
      levels.nonzero_samples.push_back(static_cast<std::uint32_t>(s));
      levels.nonzero_values.push_back(value);
    }
    levels.gene_start.push_back(levels.nonzero_values.size());
  }
  std::vector<double>().swap(levels.values);
}

void read_genes_in_rows(DelimitedReader& reader, bool log2, MatrixTable& table) {
  model::LevelMatrix& levels = table.levels;
  Record header, row;
  reader.read_header(header, "the header: a label, then the sample ids");
  const std::vector<std::string> names = owned_cells(header);
  if (!reader.next_row(row)) fail(reader.line_place(header), "the matrix holds no gene rows after the header");
  const std::size_t first = first_name_cell(reader, header, row);
  NameIndex samples("sample id");
  for (std::size_t cell = first; cell < header.size(); ++cell) {
    samples.add(names[cell], reader.cell_place(header, cell));
    levels.samples.push_back(names[cell]);
    table.sample_places.push_back({header.cell_lines[cell], cell + 1});
  }
  if (levels.samples.empty()) fail(reader.line_place(header), "the header names no sample");
  const std::size_t width = row.size();
  NameIndex genes("gene name");
  do {
    const std::string_view gene = row.cells[0];
    check_width(reader, row, width, "a gene name, then one level per sample", gene, "");
    genes.add(gene, reader.cell_place(row, 0));
    levels.genes.emplace_back(gene);
    make_room(levels.values, width - 1, reader.line_place(row));
    for (std::size_t cell = 1; cell < width; ++cell) {
      levels.values.push_back(read_level(reader, row, cell, log2, gene, levels.samples[cell - 1]));
    }
  } while (reader.next_row(row));
}

void read_samples_in_rows(DelimitedReader& reader, bool log2, SampleIds ids, bool compress, MatrixTable& table) {
  model::LevelMatrix& levels = table.levels;
  Record header, row;
  reader.read_header(header, ids == SampleIds::absent ? "the header: the gene names"
                                                      : "the header: a label, then the gene names");
  const std::vector<std::string> names = owned_cells(header);
  if (!reader.next_row(row)) fail(reader.line_place(header), "the matrix holds no sample rows after the header");
  bool with_ids = false;
  std::size_t first_gene = 0;
  if (ids == SampleIds::absent) {
    if (row.size() != header.size()) {
      fail(reader.line_place(row), "the first row holds " + std::to_string(row.size()) +
                                       " cells, but the header names " + std::to_string(header.size()) + " genes");
    }
  } else {
    first_gene = first_name_cell(reader, header, row);
    with_ids = first_gene == 0 || names[0].empty() || !parse_number(row.cells[0]);
    if (!with_ids) first_gene = 0;
  }
  NameIndex genes("gene name");
  for (std::size_t cell = first_gene; cell < header.size(); ++cell) {
    genes.add(names[cell], reader.cell_place(header, cell));
    levels.genes.push_back(names[cell]);
  }
  if (levels.genes.empty()) fail(reader.line_place(header), "the header names no gene");
  const std::size_t width = row.size();
  const std::size_t first_level = with_ids ? 1 : 0;
  const std::string holds = with_ids ? "a sample id, then one level per gene" : "one level per gene";
  NameIndex samples("sample id");
  std::vector<double> by_sample;  // sample-major, turned around at the end
  do {
    const std::string sample = with_ids ? std::string(row.cells[0]) : std::to_string(levels.samples.size() + 1);
    check_width(reader, row, width, holds, "", sample);
    if (with_ids) samples.add(sample, reader.cell_place(row, 0));
    levels.samples.push_back(sample);
    table.sample_places.push_back({row.line, with_ids ? std::size_t{1} : std::size_t{0}});
    make_room(by_sample, width - first_level, reader.line_place(row));
    for (std::size_t cell = first_level; cell < width; ++cell) {
      by_sample.push_back(read_level(reader, row, cell, log2, levels.genes[cell - first_level], sample));
    }
  } while (reader.next_row(row));

  if (compress && mostly_zeros(count_nonzeros(by_sample), by_sample.size()) &&
      levels.sample_count() <= std::numeric_limits<std::uint32_t>::max()) {
    set_compressed_levels_from_sample_rows(by_sample, levels);
    return;
  }
  make_room(levels.values, by_sample.size(), reader.file_place());
  set_levels_from_sample_rows(by_sample, levels);
}

}  // namespace

void set_levels_from_sample_rows(const std::vector<double>& by_sample, model::LevelMatrix& levels) {
  const std::size_t gene_count = levels.genes.size(), sample_count = levels.samples.size();
  levels.values.resize(by_sample.size());
  for (std::size_t s = 0; s < sample_count; ++s) {
    for (std::size_t g = 0; g < gene_count; ++g) levels.values[g * sample_count + s] = by_sample[s * gene_count + g];
  }
}

void set_compressed_levels_from_sample_rows(const std::vector<double>& by_sample, model::LevelMatrix& levels) {
  const std::size_t gene_count = levels.genes.size(), sample_count = levels.samples.size();
  levels.values.clear();
  levels.gene_start.assign(gene_count + 1, 0);
  for (std::size_t s = 0; s < sample_count; ++s) {
    for (std::size_t g = 0; g < gene_count; ++g) levels.gene_start[g + 1] += by_sample[s * gene_count + g] != 0 ? 1 : 0;
  }
  for (std::size_t g = 0; g < gene_count; ++g) levels.gene_start[g + 1] += levels.gene_start[g];
  levels.nonzero_samples.resize(levels.gene_start[gene_count]);
  levels.nonzero_values.resize(levels.gene_start[gene_count]);
  std::vector<std::size_t> next(levels.gene_start.begin(), levels.gene_start.end() - 1);
  for (std::size_t s = 0; s < sample_count; ++s) {
    for (std::size_t g = 0; g < gene_count; ++g) {
      const double value = by_sample[s * gene_count + g];
      if (value == 0) continue;
      levels.nonzero_samples[next[g]] = static_cast<std::uint32_t>(s);
      levels.nonzero_values[next[g]++] = value;
    }
  }
}

bool mostly_zeros(std::size_t nonzeros, std::size_t count) {
  return count > 0 && static_cast<double>(nonzeros) <= model::kCompressedShare * static_cast<double>(count);
}

MatrixTable read_expression_matrix(const TableSource& source, const MatrixOptions& options) {
  DelimitedReader reader(source);
  MatrixTable table;
  if (options.orientation == Orientation::genes_in_rows) {
    read_genes_in_rows(reader, options.log2, table);
    model::LevelMatrix& levels = table.levels;
    if (options.compress_mostly_zeros && mostly_zeros(count_nonzeros(levels.values), levels.values.size()) &&
        levels.sample_count() <= std::numeric_limits<std::uint32_t>::max())
      compress_gene_rows(levels);
  } else {
    read_samples_in_rows(reader, options.log2, options.sample_ids, options.compress_mostly_zeros, table);
  }
  return table;
}

}  // namespace tables
