#include "sorvik/network_output.hpp"

#include <cerrno>
#include <cstring>

#include "sorvik/failure.hpp"

namespace sorvik {

std::vector<double> form_network(const std::vector<double>& u, const std::vector<double>& v) {
  std::vector<double> network(u.size());
  for (std::size_t entry = 0; entry < u.size(); ++entry) network[entry] = u[entry] - v[entry];
  return network;
}

void print_network(std::FILE* out, const std::vector<double>& network, int genes, int tfs) {
  for (int i = 0; i < genes; ++i) {
    for (int j = 0; j < tfs; ++j) std::fprintf(out, "%f\t", network[static_cast<std::size_t>(i) * tfs + j]);
    std::fputs("\n", out);
  }
}

void write_network_file(const std::string& path, const std::vector<double>& network, int genes, int tfs) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) throw Failure(kStatusFault, "cannot create " + path + ": " + std::strerror(errno));
  print_network(out, network, genes, tfs);
  const bool write_failed = std::ferror(out) != 0;
  const bool close_failed = std::fclose(out) != 0;
  if (write_failed || close_failed) {
    throw Failure(kStatusFault, "cannot write " + path + ": " + std::strerror(errno));
  }
}

}  // namespace sorvik
