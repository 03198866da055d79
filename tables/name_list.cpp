/*
 * Reads one name per row into a list in file order, each with its cell, while a NameIndex
 * alongside refuses empty and repeated names.
 */
#include "tables/name_list.hpp"

#include "tables/delimited_reader.hpp"
#include "tables/name_index.hpp"

namespace tables {

std::vector<ListedName> read_name_list(const TableSource& source, const std::string& kind) {
  DelimitedReader reader(source);
  std::vector<ListedName> names;
  NameIndex listed(kind);
  Record row;
  while (reader.next_row(row)) {
    if (row.size() != 1) {
      // Points at the second cell, the first one too many.
      fail(reader.cell_place(row, 1),
           "the line holds " + std::to_string(row.size()) + " cells; a list holds one name per line");
    }
    listed.add(row.cells[0], reader.cell_place(row, 0));
    names.push_back({std::string(row.cells[0]), reader.cell_place(row, 0)});
  }
  if (names.empty()) fail(reader.file_place(), "the file lists no " + kind);
  return names;
}

}  // namespace tables
