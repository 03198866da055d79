// quarn: infers a signed regulatory network from the time courses in
// input.txt and writes it to TRN.dat (see quarn/driver/run.hpp); the options
// (quarn/driver/options.hpp) add named edge lists and drawings.
#include <cstdio>

#include "quarn/driver/options.hpp"
#include "quarn/driver/per_gene_run.hpp"
#include "quarn/driver/run.hpp"

int main(int argc, char** argv) {
  const quarn::ParsedOptions parsed = quarn::parse_options(argc, argv);
  if (parsed.exit_status) {
    std::fputs(parsed.message.c_str(), *parsed.exit_status == 0 ? stdout : stderr);
    return *parsed.exit_status;
  }
  const quarn::QuarnOptions& options = parsed.options;
  if (options.per_gene) {
    return quarn::run_quarn_per_gene(static_cast<unsigned>(options.threads.value_or(0)), options.exports);
  }
  return quarn::run_quarn(options.exports);
}
