/*
 * Reads an expression matrix with genes or samples in its rows into one gene-major form, either
 * dense or as non-zeros per gene. The first data row is read before the header is interpreted,
 * because its width tells whether the header begins with a label. Gene rows are stored dense and
 * may be compressed at the end; sample rows pass through SampleRowLevels, which holds them sparse
 * while that is smaller, and are then turned to gene order. Names are stored before levels, since
 * the conversions take their dimensions from them.
 */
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

// The width to match is the first row's and not the header's, which may be one cell shorter.
void check_width(const DelimitedReader& reader, const Record& row, std::size_t width, const std::string& holds,
                 std::string_view gene, std::string_view sample) {
  if (row.size() == width) return;
  fail(reader.line_place(row), "the row holds " + std::to_string(row.size()) + " cells where the first row holds " +
                                   std::to_string(width) + " (" + holds + ")" + concerning(gene, sample));
}

// The header's width against the first row's: the cells of the header that
// are names, from `first_name`.
std::size_t first_name_cell(const DelimitedReader& reader, const Record& header, const Record& row) {
  // With the header "id,a,b" and the row "x,1,2" the names begin at cell 1; with the header "a,b"
  // and the same row they begin at cell 0.
  if (row.size() == header.size()) return 1;
  if (row.size() == header.size() + 1) return 0;
  fail(reader.line_place(row),
       "the first row holds " + std::to_string(row.size()) + " cells, but the header holds " +
           std::to_string(header.size()) +
           " (a row has as many cells as the header, or one more when the header has no label)");
}

// A negative zero compares equal to 0, so it is not counted, in line with the tests that drop
// zeros when compressing.
std::size_t count_nonzeros(const std::vector<double>& values) {
  return static_cast<std::size_t>(std::count_if(values.begin(), values.end(), [](double v) { return v != 0; }));
}

// Gene-major dense levels moved into the compressed form.
void compress_gene_rows(model::LevelMatrix& levels) {
  // gene_start gets one entry more than there are genes: gene g owns the entries from
  // gene_start[g] up to gene_start[g + 1]. A first gene with levels 0, 5, 0, 7 stores samples 1
  // and 3, values 5 and 7, and the starts 0 and 2. A gene of zeros repeats the previous start.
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
  // Swapping with an empty vector gives the dense memory back; clear() would keep the capacity.
  std::vector<double>().swap(levels.values);
}

// Levels are appended in file order, which is already gene-major, so no transposition is needed.
void read_genes_in_rows(DelimitedReader& reader, bool log2, MatrixTable& table) {
  model::LevelMatrix& levels = table.levels;
  Record header, row;
  reader.read_header(header, "the header: a label, then the sample ids");
  const std::vector<std::string> names = owned_cells(header);
  if (!reader.next_row(row)) fail(reader.line_place(header), "the matrix holds no gene rows after the header");
  const std::size_t first = first_name_cell(reader, header, row);
  NameIndex samples("sample id");
  for (std::size_t cell = first; cell < header.size(); ++cell) {
    // The name comes from the owned copy because the first row has been read since; the place
    // needs only the header's line numbers, which stay valid.
    samples.add(names[cell], reader.cell_place(header, cell));
    levels.samples.push_back(names[cell]);
    table.sample_places.push_back({header.cell_lines[cell], cell + 1});
  }
  if (levels.samples.empty()) fail(reader.line_place(header), "the header names no sample");
  // In both header forms the samples number width - 1, so samples[cell - 1] below is in range for
  // each level cell.
  const std::size_t width = row.size();
  NameIndex genes("gene name");
  // The loop tests at its end because the first row is already in hand.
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

// The levels of a table whose rows are samples, as the rows are read: only
// their non-zeros (each with its gene, per sample the end of its entries)
// while these take less room than every level would, so that a table of
// mostly zeros is never held dense; from the first row at which they take
// more, every level, sample-major. Either way the table is the same.
class SampleRowLevels {
 public:
  // Gene indices are stored in 32 bits, so a table with more genes than that can number is held
  // dense from the start.
  SampleRowLevels(std::size_t genes, bool compress)
      : genes_(genes), sparse_(compress && genes <= std::numeric_limits<std::uint32_t>::max()) {}

  // The row must hold one level per gene, in the header's order.
  void add(const std::vector<double>& row, const Place& place) {
    ++samples_;
    if (!sparse_) {
      make_room(by_sample_, row.size(), place);
      by_sample_.insert(by_sample_.end(), row.begin(), row.end());
      return;
    }
    std::size_t more = 0;
    for (double value : row) more += value != 0 ? 1 : 0;
    make_room(values_, more, place);
    for (std::size_t g = 0; g < row.size(); ++g) {
      if (row[g] == 0) continue;
      gene_.push_back(static_cast<std::uint32_t>(g));
      values_.push_back(row[g]);
    }
    sample_end_.push_back(values_.size());
    // With 8-byte doubles a non-zero costs 12 bytes against 8 for each dense level, so the switch
    // comes once more than two thirds of the levels are non-zero. For one sample of 3 genes, 2
    // non-zeros take 24 bytes against 24 and stay; 3 take 36 and switch. The switch is one way:
    // dense() clears sparse_, and later rows are appended whole.
    if (values_.size() * kNonzeroBytes > samples_ * genes_ * sizeof(double)) by_sample_ = dense(place);
  }

  // Held as non-zeros, and mostly zeros: the compressed table.
  bool compressed() const { return sparse_ && mostly_zeros(values_.size(), samples_ * genes_); }

  // Every level read, sample-major; the non-zeros given up.
  std::vector<double> dense(const Place& place) {
    // After an earlier switch the levels are moved out, so this is the last use of the object.
    if (!sparse_) return std::move(by_sample_);
    sparse_ = false;
    std::vector<double> levels;
    make_room(levels, samples_ * genes_, place);
    levels.assign(samples_ * genes_, 0.0);
    // e is not reset per sample: the entries lie in sample order, and sample_end_ says where each
    // sample's run stops.
    std::size_t e = 0;
    for (std::size_t s = 0; s < sample_end_.size(); ++s)
      for (; e < sample_end_[s]; ++e) levels[s * genes_ + gene_[e]] = values_[e];
    std::vector<std::uint32_t>().swap(gene_);
    std::vector<double>().swap(values_);
    std::vector<std::size_t>().swap(sample_end_);
    return levels;
  }

  // The non-zeros gene by gene into `levels` (genes and samples named), which is then compressed.
  void move_into(model::LevelMatrix& levels) {
    // A counting sort by gene, which needs the non-zeros still held, so it must not follow
    // dense(). Counts go one slot to the right, and the running sum turns them into starts:
    // entries of genes 0, 2, 0 among 3 genes give counts 0, 2, 0, 1 and then starts 0, 2, 2, 3.
    levels.values.clear();
    levels.gene_start.assign(genes_ + 1, 0);
    for (std::uint32_t g : gene_) ++levels.gene_start[g + 1];
    for (std::size_t g = 0; g < genes_; ++g) levels.gene_start[g + 1] += levels.gene_start[g];
    levels.nonzero_samples.resize(values_.size());
    levels.nonzero_values.resize(values_.size());
    // One write position per gene, kept apart so that gene_start stays intact. Samples are visited
    // in rising order, so each gene's sample indices come out ascending.
    std::vector<std::size_t> next(levels.gene_start.begin(), levels.gene_start.end() - 1);
    std::size_t e = 0;
    for (std::size_t s = 0; s < sample_end_.size(); ++s) {
      for (; e < sample_end_[s]; ++e) {
        const std::size_t at = next[gene_[e]]++;
        levels.nonzero_samples[at] = static_cast<std::uint32_t>(s);
        levels.nonzero_values[at] = values_[e];
      }
    }
  }

 private:
  static constexpr std::size_t kNonzeroBytes = sizeof(double) + sizeof(std::uint32_t);
  std::size_t genes_ = 0;
  std::size_t samples_ = 0;
  bool sparse_ = false;
  std::vector<double> by_sample_;
  std::vector<std::uint32_t> gene_;
  std::vector<double> values_;
  std::vector<std::size_t> sample_end_;
};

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
    // Decides whether column 0 holds sample ids: it does when the header is one cell short, when
    // its first cell is empty, or when the first row's first cell is not a number. The header
    // "id,g1" over "s1,7" has ids; "g1,g2" over "5,7" has none, and both cells are levels. Only
    // the first data row is consulted.
    with_ids = first_gene == 0 || names[0].empty() || !parse_number(row.cells[0]);
    // Equal widths gave 1 here, but without ids the header's first cell is a gene name too.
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
  SampleRowLevels read(levels.genes.size(), compress);
  std::vector<double> row_levels;
  do {
    // Samples without ids are numbered from 1 in row order; such numbers cannot repeat, so only
    // ids read from the file go through the duplicate check.
    const std::string sample = with_ids ? std::string(row.cells[0]) : std::to_string(levels.samples.size() + 1);
    check_width(reader, row, width, holds, "", sample);
    if (with_ids) samples.add(sample, reader.cell_place(row, 0));
    levels.samples.push_back(sample);
    // Column 0 stands for the whole line, as no cell holds the id.
    table.sample_places.push_back({row.line, with_ids ? std::size_t{1} : std::size_t{0}});
    row_levels.clear();
    for (std::size_t cell = first_level; cell < width; ++cell) {
      row_levels.push_back(read_level(reader, row, cell, log2, levels.genes[cell - first_level], sample));
    }
    read.add(row_levels, reader.line_place(row));
  } while (reader.next_row(row));

  // Compressed entries store sample indices in 32 bits, hence the limit on the sample count here
  // and below.
  if (read.compressed() && levels.sample_count() <= std::numeric_limits<std::uint32_t>::max()) {
    read.move_into(levels);
    return;
  }
  const std::vector<double> by_sample = read.dense(reader.file_place());
  // The non-zeros may have been given up early although the whole table is mostly zeros, as when a
  // full first row is followed by many rows of zeros. Counting again over all levels makes the
  // result independent of the row order.
  if (compress && mostly_zeros(count_nonzeros(by_sample), by_sample.size()) &&
      levels.sample_count() <= std::numeric_limits<std::uint32_t>::max()) {
    set_compressed_levels_from_sample_rows(by_sample, levels);
    return;
  }
  // The sample-major copy stays alive during the transposition, so both dense tables are in memory
  // at once.
  make_room(levels.values, by_sample.size(), reader.file_place());
  set_levels_from_sample_rows(by_sample, levels);
}

}  // namespace

// Transposes by index, taking the dimensions from the names, so levels must name its genes and
// samples first and by_sample must hold their product. With 2 samples and 3 genes, sample 0 of
// gene 2 moves from slot 2 to slot 4.
void set_levels_from_sample_rows(const std::vector<double>& by_sample, model::LevelMatrix& levels) {
  const std::size_t gene_count = levels.genes.size(), sample_count = levels.samples.size();
  levels.values.resize(by_sample.size());
  for (std::size_t s = 0; s < sample_count; ++s) {
    for (std::size_t g = 0; g < gene_count; ++g) levels.values[g * sample_count + s] = by_sample[s * gene_count + g];
  }
}

// Goes over the table twice: the first pass counts non-zeros per gene to place each gene's run,
// the second fills the runs. As above, the names must be set beforehand.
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

// A share exactly at the limit counts as mostly zeros; an empty table does not, so it stays dense.
bool mostly_zeros(std::size_t nonzeros, std::size_t count) {
  return count > 0 && static_cast<double>(nonzeros) <= model::kCompressedShare * static_cast<double>(count);
}

// options.sample_ids matters only when samples are in rows. That branch chooses its own storage
// while reading, whereas gene rows are judged here once the dense table is complete.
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
