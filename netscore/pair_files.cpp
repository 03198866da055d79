/*
 * Turns a prediction or a gold standard on disk into a list of distinct directed pairs without
 * self pairs. Both readers take the first row and let header_of decide whether it names the
 * columns. If it does, cells are found by name and reading moves on to the next row; if not, that
 * row is already data and cells are taken by position. Each kept pair passes through a PairsSeen,
 * which refuses repeats, and a gold standard with a header also uses it afterwards to work out the
 * pairs that are not edges.
 */
#include "netscore/pair_files.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "tables/cell_number.hpp"
#include "tables/delimited_reader.hpp"
#include "tables/table_error.hpp"

namespace netscore {

namespace {

using tables::DelimitedReader;
using tables::Record;

// The header's column numbers, or nothing when the first record is no header.
struct Header {
  // Column numbers count from 0. The width is the header's own cell count, and every data row must
  // have at least that many cells, so any of these columns can be indexed.
  std::size_t regulator = 0, target = 0;
  std::optional<std::size_t> score, strength;
  std::size_t width = 0;
};

// The first row is a header only if both names occur in it exactly, upper and lower case included.
// Otherwise it is handed back as data, unless the caller named a score column, which cannot be
// located without a header.
std::optional<Header> header_of(const DelimitedReader& reader, const Record& first, const std::string& score_column) {
  auto column = [&first](std::string_view name) -> std::optional<std::size_t> {
    const auto at = std::find(first.cells.begin(), first.cells.end(), name);
    if (at == first.cells.end()) return std::nullopt;
    return static_cast<std::size_t>(at - first.cells.begin());
  };
  const auto regulator = column("regulator");
  const auto target = column("target");
  if (!regulator || !target) {
    if (!score_column.empty())
      tables::fail(reader.line_place(first), "no header naming the column " + tables::quoted(score_column));
    return std::nullopt;
  }
  // A missing default `score` column is allowed here because `strength` may stand in for it; a
  // missing column that the caller named is refused below.
  Header header{*regulator, *target, column(score_column.empty() ? "score" : score_column), column("strength"),
                first.size()};
  if (!score_column.empty() && !header.score)
    tables::fail(reader.line_place(first), "the header has no column " + tables::quoted(score_column));
  return header;
}

// Longer rows pass and their extra cells are ignored. This must run before the cells of a row are
// indexed.
void need_cells(const DelimitedReader& reader, const Record& record, std::size_t at_least) {
  if (record.size() < at_least)
    tables::fail(reader.line_place(record),
                 std::to_string(record.size()) + " cells where " + std::to_string(at_least) + " are needed");
}

double number_cell(const DelimitedReader& reader, const Record& record, std::size_t cell, const char* what) {
  const std::optional<double> value = tables::parse_number(record.cells[cell]);
  if (!value)
    tables::fail(reader.cell_place(record, cell),
                 std::string("the ") + what + " " + tables::not_a_number(record.cells[cell]));
  return *value;
}

// Remembers the pairs read, so that one listed twice is refused.
class PairsSeen {
 public:
  void add(const DelimitedReader& reader, const Record& record, const std::string& regulator,
           const std::string& target) {
    // Direction counts: A -> B and B -> A are two different pairs, and only a second A -> B is
    // refused.
    if (!seen_.emplace(regulator, target).second)
      tables::fail(reader.line_place(record),
                   "the pair " + tables::quoted(regulator) + " -> " + tables::quoted(target) + " is listed twice");
  }
  bool contains(const std::string& regulator, const std::string& target) const {
    return seen_.count({regulator, target}) > 0;
  }

 private:
  std::set<std::pair<std::string, std::string>> seen_;
};

// Reads the first row; a file without one holds no pairs.
void read_first(DelimitedReader& reader, Record& first) {
  if (!reader.next_row(first)) tables::fail(reader.file_place(), "holds no pairs");
}

}  // namespace

std::vector<ScoredPair> read_prediction(const std::string& path, const std::string& column) {
  DelimitedReader reader(path);
  Record record;
  read_first(reader, record);
  const std::optional<Header> header = header_of(reader, record, column);
  if (header && !header->score && !header->strength)
    tables::fail(reader.line_place(record), "the header names neither a score nor a strength column");
  std::vector<ScoredPair> pairs;
  PairsSeen seen;
  // A header row is used up, so the loop starts on the next row; without a header the record in
  // hand is the first pair and must not be skipped. A header with no rows below it gives an empty
  // list.
  bool have = !header || reader.next_row(record);
  for (; have; have = reader.next_row(record)) {
    ScoredPair pair;
    if (header) {
      need_cells(reader, record, header->width);
      pair.regulator = record.cells[header->regulator];
      pair.target = record.cells[header->target];
      // Only the fallback to strength drops the sign: a strength of -0.9 ranks above 0.5, but a
      // score of -0.9 ranks below it. A column named by the caller also keeps its sign, even if it
      // is `strength`.
      pair.confidence = header->score ? number_cell(reader, record, *header->score, "score")
                                      : std::fabs(number_cell(reader, record, *header->strength, "strength"));
    } else {
      need_cells(reader, record, 3);
      pair.regulator = record.cells[0];
      pair.target = record.cells[1];
      pair.confidence = number_cell(reader, record, 2, "confidence");
    }
    // Self pairs are dropped before the duplicate check, so a repeated one is no fault, but after
    // the number is parsed, so a malformed confidence in one still is.
    if (pair.regulator == pair.target) continue;
    seen.add(reader, record, pair.regulator, pair.target);
    pairs.push_back(std::move(pair));
  }
  return pairs;
}

std::vector<GoldPair> read_gold_standard(const std::string& path) {
  DelimitedReader reader(path);
  Record record;
  read_first(reader, record);
  const std::optional<Header> header = header_of(reader, record, "");
  std::vector<GoldPair> pairs;
  PairsSeen seen;
  if (!header) {
    do {
      need_cells(reader, record, 3);
      const double label = number_cell(reader, record, 2, "label");
      if (label != 0 && label != 1)
        tables::fail(reader.cell_place(record, 2), "the label " + tables::quoted(record.cells[2]) + " is not 0 or 1");
      GoldPair pair{std::string(record.cells[0]), std::string(record.cells[1]), label == 1};
      // In a do-while loop, `continue` goes to the condition, so the next row is still read.
      if (pair.regulator == pair.target) continue;
      seen.add(reader, record, pair.regulator, pair.target);
      pairs.push_back(std::move(pair));
    } while (reader.next_row(record));
    return pairs;
  }
  std::vector<std::string> genes;
  std::set<std::string> known;
  // The set answers whether a gene is new, while the vector keeps the order of first appearance,
  // which fixes the order of the pairs added at the end.
  auto note_gene = [&](const std::string& gene) {
    if (known.insert(gene).second) genes.push_back(gene);
  };
  while (reader.next_row(record)) {
    need_cells(reader, record, header->width);
    GoldPair pair{std::string(record.cells[header->regulator]), std::string(record.cells[header->target]), true};
    // Genes are noted before the self pair check, so a row A -> A adds no edge but does bring A
    // into the universe.
    note_gene(pair.regulator);
    note_gene(pair.target);
    if (pair.regulator == pair.target) continue;
    seen.add(reader, record, pair.regulator, pair.target);
    pairs.push_back(std::move(pair));
  }
  // Adds every ordered pair of distinct genes not listed as an edge. Rows A -> B and A -> C name 3
  // genes, so 6 ordered pairs: the 2 edges and 4 pairs added here as non-edges. The list grows
  // with the square of the gene count: 1000 genes give 999000 pairs.
  for (const std::string& regulator : genes)
    for (const std::string& target : genes)
      if (regulator != target && !seen.contains(regulator, target)) pairs.push_back(GoldPair{regulator, target, false});
  return pairs;
}

}  // namespace netscore
