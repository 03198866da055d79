/*
 * Turns three-cell rows into regulator, target and factor records, in file order. Each row passes
 * the checks in turn (width, header or not, names, factor, repeated pair), and the first that
 * fails decides the message. A map from each pair to its line lets a repeat name the earlier row.
 */
#include "tables/penalty_factor_table.hpp"

#include <map>
#include <optional>
#include <utility>

#include "tables/cell_number.hpp"
#include "tables/delimited_reader.hpp"

namespace tables {

std::vector<FactorRow> read_penalty_factors(const TableSource& source) {
  DelimitedReader reader(source);
  std::vector<FactorRow> rows;
  std::map<std::pair<std::string, std::string>, std::size_t> pairs;  // the line of each
  Record row;
  bool first = true;
  while (reader.next_row(row)) {
    if (row.size() != 3) {
      fail(reader.line_place(row),
           "the row holds " + std::to_string(row.size()) + " cells; a row holds a regulator, a target and a factor");
    }
    const std::optional<double> factor = parse_number(row.cells[2]);
    // Only the first row may be skipped for lacking a number; the same text in a later row goes on
    // to the fault below.
    if (first && !factor) {
      first = false;
      continue;  // the header
    }
    first = false;
    const std::string_view regulator = row.cells[0], target = row.cells[1];
    if (regulator.empty()) fail(reader.cell_place(row, 0), "the regulator is empty");
    if (target.empty()) fail(reader.cell_place(row, 1), "the target is empty");
    const std::string pair_text = "(regulator " + quoted(regulator) + ", target " + quoted(target) + ")";
    if (!factor) fail(reader.cell_place(row, 2), "the factor " + not_a_number(row.cells[2]) + " " + pair_text);
    if (*factor < 0)
      fail(reader.cell_place(row, 2), "the factor " + quoted(row.cells[2]) + " is negative " + pair_text);
    // When the pair is already there, try_emplace leaves the stored line alone, so entry->second
    // is the first row's. The key is ordered: (A, B) and (B, A) are different pairs.
    const auto [entry, added] = pairs.try_emplace({std::string(regulator), std::string(target)}, row.line);
    if (!added) {
      fail(reader.line_place(row),
           "the pair " + pair_text + " appears twice (first at line " + std::to_string(entry->second) + ")");
    }
    rows.push_back(
        {std::string(regulator), std::string(target), *factor, reader.cell_place(row, 0), reader.cell_place(row, 1)});
  }
  return rows;
}

}  // namespace tables
