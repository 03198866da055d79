/*
 * Combines the two halves of each strength into one signed value and prints the table row by row.
 * The console and the network file share print_network, which keeps their rows identical.
 */
#include "sorvik/network_output.hpp"

#include "common/atomic_file.hpp"
#include "sorvik/failure.hpp"

namespace sorvik {

// Takes its length from u, so v must hold at least as many entries; u = 0 and v = 2.5 give -2.5.
std::vector<double> form_network(const std::vector<double>& u, const std::vector<double>& v) {
  std::vector<double> network(u.size());
  for (std::size_t entry = 0; entry < u.size(); ++entry) network[entry] = u[entry] - v[entry];
  return network;
}

void print_network(std::FILE* out, const std::vector<double>& network, int genes, int tfs) {
  for (int i = 0; i < genes; ++i) {
    // The cast widens the product before it can overflow int; with 3 TFs, entry (2, 1) is at 2 * 3
    // + 1 = 7.
    for (int j = 0; j < tfs; ++j) std::fprintf(out, "%f\t", network[static_cast<std::size_t>(i) * tfs + j]);
    std::fputs("\n", out);
  }
}

void write_network_file(const std::string& path, const std::vector<double>& network, int genes, int tfs) {
  common::AtomicFile file;
  std::string error;
  if (!file.open(path, error)) throw Failure(kStatusFault, error);
  print_network(file.stream(), network, genes, tfs);
  // A failed write is kept by the file and reported here.
  if (!file.commit(error)) throw Failure(kStatusFault, error);
}

}  // namespace sorvik
