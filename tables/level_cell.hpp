// A level in a table cell: a number (cell_number.hpp), taken as 2^v when the
// table holds log2 levels. A cell that is not a finite number, or a log2
// level whose 2^v is not one, throws TableError at the cell, naming the gene
// and the sample.
#pragma once

#include <cstddef>
#include <string_view>

#include "tables/delimited_reader.hpp"

namespace tables {

double read_level(const DelimitedReader& reader, const Record& record, std::size_t cell, bool log2,
                  std::string_view gene, std::string_view sample);

}  // namespace tables
