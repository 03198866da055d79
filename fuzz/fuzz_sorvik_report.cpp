// Fuzz target: sorvik's reader of the solver's report on arbitrary bytes.
// The first byte chooses the gene and TF counts (1 to 16 each), the rest is
// the report. Every input must give u and v of genes x TFs entries, or a
// Failure with exit status 1 and a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "sorvik/failure.hpp"
#include "sorvik/solution_report.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int genes = 1 + (data[0] & 0x0f);
  const int tfs = 1 + (data[0] >> 4);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1), std::ios::binary);
  try {
    const sorvik::SolutionReport report = sorvik::read_solution_report(in, "TRN.out", genes, tfs);
    const auto entries = static_cast<std::size_t>(genes) * static_cast<std::size_t>(tfs);
    if (report.u.size() != entries || report.v.size() != entries) std::abort();
  } catch (const sorvik::Failure& failure) {
    if (failure.exit_status() != sorvik::kStatusFault || std::string(failure.what()).empty()) std::abort();
  }
  return 0;
}
