/*
 * Builds the exporters' view of a solved network by trimming the study's padded names and
 * reordering the strengths.
 */
#include "quarn/driver/report_network.hpp"

#include <string>

namespace quarn {

namespace {

std::string without_trailing_blanks(std::string name) {
  // For an all-blank name the search gives npos, and npos + 1 wraps to 0, so the whole name is
  // erased.
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

}  // namespace

netexport::NamedNetwork named_network(const Study& study, const std::vector<double>& network, bool single_precision) {
  netexport::NamedNetwork named;
  for (const std::string& name : study.gene_names) named.gene_names.push_back(without_trailing_blanks(name));
  for (const std::string& name : study.tf_names) named.tf_names.push_back(without_trailing_blanks(name));
  const auto genes = static_cast<std::size_t>(study.gene_count);
  const auto tfs = static_cast<std::size_t>(study.tf_count);
  named.strengths.resize(genes * tfs);
  for (std::size_t i = 0; i < genes; ++i) {
    // With 3 genes and 2 tfs, i = 1 and j = 1 move network[4] to strengths[3].
    for (std::size_t j = 0; j < tfs; ++j) named.strengths[i * tfs + j] = network[j * genes + i];
  }
  named.precision = single_precision ? netexport::Precision::single : netexport::Precision::double_precision;
  return named;
}

}  // namespace quarn
