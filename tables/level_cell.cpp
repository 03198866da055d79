#include "tables/level_cell.hpp"

#include <cmath>
#include <string>

#include "tables/cell_number.hpp"

namespace tables {

double read_level(const DelimitedReader& reader, const Record& record, std::size_t cell, bool log2,
                  std::string_view gene, std::string_view sample) {
  const std::string_view text = record.cells[cell];
  const std::optional<double> value = parse_number(text);
  if (!value) fail(reader.cell_place(record, cell), "the level " + not_a_number(text) + concerning(gene, sample));
  if (!log2) return *value;
  const double level = std::exp2(*value);
  if (!std::isfinite(level)) {
    fail(reader.cell_place(record, cell),
         "the log2 level " + quoted(text) + " is too large: 2^v is not a finite number" + concerning(gene, sample));
  }
  return level;
}

}  // namespace tables
