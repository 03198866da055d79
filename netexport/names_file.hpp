// A names file: the names of a network's genes, then the names of its TFs,
// one name per line, in the order of the data. Trailing blanks, tabs and
// carriage returns are removed from every line (so files with CR LF line
// ends read like others); the last line needs no line feed, and empty lines
// at the end of the file are passed over. An empty line before the last name
// is an error, and so is a count of names other than genes + TFs.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace netexport {

struct NetworkNames {
  std::vector<std::string> genes;
  std::vector<std::string> tfs;
};

// False with the reason in `error` (naming the file, and the line where
// there is one) when the file cannot be read or does not fit the counts.
bool read_names_file(const std::filesystem::path& path, std::size_t gene_count, std::size_t tf_count,
                     NetworkNames& names, std::string& error);

}  // namespace netexport
