/*
 * Turns the text of one cell into a level and grows the store that levels are appended to. Both
 * functions report through fail with a place in the file, so a bad cell or a table that is too
 * large stops the reading there.
 */
#include "tables/level_cell.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/usable_memory.hpp"
#include "tables/cell_number.hpp"

namespace tables {

double read_level(const DelimitedReader& reader, const Record& record, std::size_t cell, bool log2,
                  std::string_view gene, std::string_view sample) {
  const std::string_view text = record.cells[cell];
  const std::optional<double> value = parse_number(text);
  if (!value) fail(reader.cell_place(record, cell), "the level " + not_a_number(text) + concerning(gene, sample));
  if (!log2) return *value;
  // A large exponent such as 1024 overflows to infinity and is refused below; a very negative one
  // underflows to 0, which is finite and is taken.
  const double level = std::exp2(*value);
  if (!std::isfinite(level)) {
    fail(reader.cell_place(record, cell),
         "the log2 level " + quoted(text) + " is too large: 2^v is not a finite number" + concerning(gene, sample));
  }
  return level;
}

void make_room(std::vector<double>& levels, std::size_t more, const Place& place) {
  if (levels.size() + more <= levels.capacity()) return;
  // Doubling keeps the copies few; the old store is held while the new one
  // is filled, but it is memory the run has taken already.
  const std::size_t wanted = std::max(levels.capacity() * 2, levels.size() + more);
  const std::uint64_t usable = common::usable_memory_bytes();
  // A figure of 0 bytes skips the check. Dividing the usable bytes, rather than multiplying
  // `wanted`, keeps the comparison from overflowing.
  if (usable != 0 && wanted > usable / sizeof(double)) {
    fail(place, "the levels need " + std::to_string(static_cast<std::uint64_t>(wanted) * sizeof(double)) +
                    " bytes of memory from this row on, more than the " + std::to_string(usable) +
                    " bytes the run can still take");
  }
  levels.reserve(wanted);
}

}  // namespace tables
