// Fuzz target: sorvik's expression data file reader on arbitrary bytes. Every
// input must give matrices of the sizes the counts promise, or a Failure with
// exit status 1 and a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "sorvik/expression_file.hpp"
#include "sorvik/failure.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
  bool counted = false;
  try {
    const sorvik::ExpressionData read =
        sorvik::read_expression_data(in, "data.txt", [&](const sorvik::ExpressionCounts&) { counted = true; });
    const auto samples = static_cast<std::size_t>(read.counts.samples);
    if (!counted || read.counts.genes < 0 || read.counts.tfs < 0 || read.counts.samples < 0) std::abort();
    if (read.gene_levels.size() != static_cast<std::size_t>(read.counts.genes) * samples) std::abort();
    if (read.tf_levels.size() != static_cast<std::size_t>(read.counts.tfs) * samples) std::abort();
  } catch (const sorvik::Failure& failure) {
    if (failure.exit_status() != sorvik::kStatusFault || std::string(failure.what()).empty()) std::abort();
  }
  return 0;
}
