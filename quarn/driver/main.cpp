// quarn: infers a signed regulatory network from the time courses in
// input.txt and writes it to TRN.dat (see quarn/driver/run.hpp); the options
// (quarn/driver/options.hpp) add named edge lists and drawings.
#include <cstdio>

#include "quarn/driver/options.hpp"
#include "quarn/driver/run.hpp"

int main(int argc, char** argv) {
  const quarn::ParsedOptions parsed = quarn::parse_options(argc, argv);
  if (parsed.exit_status) {
    std::fputs(parsed.message.c_str(), *parsed.exit_status == 0 ? stdout : stderr);
    return *parsed.exit_status;
  }
  const quarn::QuarnOptions& options = parsed.options;
  // The per-gene mode is not part of this build yet.
  if (options.per_gene || options.threads) {
    std::fprintf(stderr, "quarn: %s is not available in this build\n", options.per_gene ? "--per-gene" : "--threads");
    return 2;
  }
  return quarn::run_quarn(options.exports);
}
