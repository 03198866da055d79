// sorvik's command line: `sorvik [OPTIONS] EXPRESSION_FILE PENALTY_WEIGHT`.
//
// The penalty weight must be a complete, finite, non-negative decimal number
// (a negative weight makes the model unbounded). A weight written as negative
// zero is taken as zero. Options, in the GNU forms --name VALUE and
// --name=VALUE, may stand before, between or after the two arguments:
//   --edges FILE, --dot FILE, --svg FILE, --threshold X  the network files,
//   --solver-time-limit SECONDS  the longest a glpsol or dot may run
//                    (netexport/export_options.hpp)
//   --names FILE     gene names, then TF names, one per line, for those files
//                    (netexport/names_file.hpp); without it genes are gene<i>
//                    and TFs tf<j>, 0-based
//   --per-gene       solve one model per gene, several genes at a time
//   --threads N      at most N busy threads in all (common/per_gene_options.hpp)
//   --help, --version
// A table option of `grnlp infer` (inference/table_options.hpp) is a usage
// error that points there.
// Any other command line is a usage error: a Failure with exit status 2 whose
// message says what is wrong and shows the usage. So is an option file that
// is the data file, the names file, TRN.lp, TRN.out, TRN.dat or another
// option's file.
#pragma once

#include <optional>
#include <string>

#include "common/per_gene_options.hpp"
#include "netexport/exports.hpp"

namespace sorvik {

struct CommandLine {
  std::string expression_file;
  double penalty_weight = 0.0;
  netexport::ExportRequest exports;
  std::optional<std::string> names_file;
  common::PerGeneRequest parallel;
  // Set by --help and --version: the text for standard output, after which
  // the program ends with status 0 and runs nothing.
  std::optional<std::string> text_only;
};

CommandLine parse_command_line(int argc, const char* const* argv);

}  // namespace sorvik
