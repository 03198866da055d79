/*
 * Reads one name per line and splits the list by position, genes before TFs. All lines are
 * gathered and checked before anything is assigned, so `names` is unchanged when the result is
 * false and `error` holds the reason.
 */
#include "netexport/names_file.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace netexport {

bool read_names_file(const std::filesystem::path& path, std::size_t gene_count, std::size_t tf_count,
                     NetworkNames& names, std::string& error) {
  const std::string file = path.string();
  std::error_code ignored;
  // Tested first because on Linux a directory can be opened as a stream and fails only when read.
  // If the test itself fails it gives false, and the open below reports the problem.
  if (std::filesystem::is_directory(path, ignored)) {
    error = file + ": cannot read the names file: it is a directory";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = file + ": cannot open the names file: " + std::strerror(errno);
    return false;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // For a line of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // line is erased. Leading blanks are kept.
    line.erase(line.find_last_not_of(" \t\r") + 1);
    lines.push_back(line);
  }
  if (in.bad()) {
    error = file + ": cannot read the names file";
    return false;
  }
  // Empty lines at the end of the file are no names; one before a name is a gap.
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (lines[n].empty()) {
      error = file + ":" + std::to_string(n + 1) + ": the line holds no name";
      return false;
    }
  }
  if (lines.size() != gene_count + tf_count) {
    error = file + " holds " + std::to_string(lines.size()) + " names, but the data have " +
            std::to_string(gene_count) + " genes and " + std::to_string(tf_count) +
            " TFs: " + std::to_string(gene_count + tf_count) +
            " names are needed, the gene names first, then the TF names";
    return false;
  }
  names.genes.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(gene_count));
  names.tfs.assign(lines.begin() + static_cast<std::ptrdiff_t>(gene_count), lines.end());
  return true;
}

}  // namespace netexport
