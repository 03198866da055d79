// A level in a table cell: a number (cell_number.hpp), taken as 2^v when the
// table holds log2 levels. A cell that is not a finite number, or a log2
// level whose 2^v is not one, throws TableError at the cell, naming the gene
// and the sample.
//
// make_room grows the store of levels for one more row ahead of the row, so
// that a table too large for the machine is refused with a message at the
// row where it outgrows the memory the run can still take
// (usable_memory.hpp), not ended by the system halfway.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "tables/delimited_reader.hpp"

namespace tables {

double read_level(const DelimitedReader& reader, const Record& record, std::size_t cell, bool log2,
                  std::string_view gene, std::string_view sample);

// Room in `levels` for `more` values; `place` is the row about to be read.
void make_room(std::vector<double>& levels, std::size_t more, const Place& place);

}  // namespace tables
