// quarn's command line. With no argument quarn runs as it always has: it
// reads input.txt and writes TRN.dat in the working directory. Options, in
// the GNU forms --name VALUE and --name=VALUE:
//   --edges FILE     also write the network as an edge list
//   --dot FILE       also write the network as a Graphviz drawing
//   --svg FILE       also render the drawing as SVG with Graphviz's dot
//   --threshold X    only pairs with |strength| > X are edges (default 0)
//   --per-gene       solve one program per gene, several genes at a time
//   --threads N      at most N busy threads in all (common/per_gene_options.hpp)
//   --help, --version
// A table option of `grnlp infer` (inference/table_options.hpp) is a usage
// error that points there.
// An unknown option, a positional argument, a missing or bad value, or an
// option file that is input.txt, TRN.dat or another option's file is a usage
// error (exit status 2).
#pragma once

#include <optional>
#include <string>

#include "common/per_gene_options.hpp"
#include "netexport/exports.hpp"

namespace quarn {

struct QuarnOptions {
  netexport::ExportRequest exports;
  common::PerGeneRequest parallel;
};

struct ParsedOptions {
  QuarnOptions options;
  // Set when the program ends here: 0 after --help or --version, with
  // `message` for standard output; 2 for a usage error, with `message` for
  // standard error. Every message ends with a line feed.
  std::optional<int> exit_status;
  std::string message;
};

ParsedOptions parse_options(int argc, const char* const* argv);

}  // namespace quarn
