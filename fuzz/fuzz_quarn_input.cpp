// Fuzz target: quarn's input.txt reader on arbitrary bytes. Every input must
// end in a study or a fault with a message; a study must keep the promises
// the rest of the run relies on.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "quarn/driver/input_file.hpp"

namespace {

void check_study(const quarn::Study& study) {
  const std::int64_t g = study.gene_count;
  std::int64_t m = 0;
  for (const quarn::DataSet& set : study.data_sets) {
    if (set.time_point_count < 1 || set.time_point_count > quarn::kMaxTimePoints) std::abort();
    const auto n = static_cast<std::size_t>(set.time_point_count);
    if (set.gene_levels.size() != static_cast<std::size_t>(g) * n) std::abort();
    if (set.tf_levels.size() != static_cast<std::size_t>(study.tf_count) * n) std::abort();
    if (set.slopes.size() != static_cast<std::size_t>(g) * (n - 1)) std::abort();
    for (double slope : set.slopes) {
      if (!std::isfinite(static_cast<float>(slope))) std::abort();
    }
    m += g * (set.time_point_count - 1);
  }
  if (study.data_sets.size() > static_cast<std::size_t>(quarn::kMaxDataSets)) std::abort();
  if (m != study.constraint_count) std::abort();
  if (2 * g * study.tf_count + 2 * m != study.variable_count) std::abort();
  if (study.gene_names.size() != static_cast<std::size_t>(g)) std::abort();
  if (study.tf_names.size() != static_cast<std::size_t>(study.tf_count)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
  quarn::Study study;
  quarn::InputFault fault;
  if (quarn::read_input(in, study, fault)) {
    check_study(study);
  } else if (fault.message.empty()) {
    std::abort();
  }
  return 0;
}
