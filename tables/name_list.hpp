// A list of gene names (the candidate TFs, the targets): one name per line,
// with no header. A name may be quoted (delimited_reader.hpp); a line with
// more than one cell is a fault, and so is an empty line before the last
// name. Names appear once. Any fault throws TableError.
#pragma once

#include <string>
#include <vector>

#include "tables/table_error.hpp"
#include "tables/table_source.hpp"

namespace tables {

struct ListedName {
  std::string name;
  Place place;
};

// `kind` says what the names are, for messages ("TF", "target").
std::vector<ListedName> read_name_list(const TableSource& source, const std::string& kind);
inline std::vector<ListedName> read_name_list(const std::string& path, const std::string& kind) {
  return read_name_list(TableSource::file(path), kind);
}

}  // namespace tables
