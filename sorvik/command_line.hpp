// sorvik's command line: `sorvik EXPRESSION_FILE PENALTY_WEIGHT`.
//
// The penalty weight must be a complete, finite, non-negative decimal number
// (a negative weight makes the model unbounded). A weight written as negative
// zero is taken as zero. Any other command line is a usage error: a Failure
// with exit status 2 whose message says what is wrong and shows the usage.
#pragma once

#include <string>

namespace sorvik {

struct CommandLine {
  std::string expression_file;
  double penalty_weight = 0.0;
};

CommandLine parse_command_line(int argc, const char* const* argv);

}  // namespace sorvik
