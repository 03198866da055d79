/*
 * Builds the whole table as one string, the header row first and then a row per gene, and leaves
 * writing it out to the caller.
 */
#include "netexport/network_matrix.hpp"

#include <cmath>

#include "netexport/edge_list.hpp"

namespace netexport {

std::string network_matrix_text(const NamedNetwork& network, double threshold) {
  std::string text = "target";
  for (const std::string& tf : network.tf_names) text += '\t' + table_field(tf);
  text += '\n';
  for (std::size_t i = 0; i < network.gene_count(); ++i) {
    text += table_field(network.gene_names[i]);
    for (std::size_t j = 0; j < network.tf_count(); ++j) {
      const double strength = network.strength(i, j);
      text += '\t';
      // The comparison is strict: with threshold 0.5 a strength of -0.5 prints 0, and so does a
      // NaN.
      text += std::fabs(strength) > threshold ? strength_text(strength, network.precision) : "0";
    }
    text += '\n';
  }
  return text;
}

}  // namespace netexport
