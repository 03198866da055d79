#include "sorvik/command_line.hpp"

#include "sorvik/failure.hpp"
#include "sorvik/text_tokens.hpp"

namespace sorvik {

namespace {

constexpr const char* kUsage = "usage: sorvik EXPRESSION_FILE PENALTY_WEIGHT";

[[noreturn]] void usage_error(const std::string& fault) {
  throw Failure(kStatusUsage, fault + "\n" + kUsage);
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  if (argc < 3) usage_error(argc < 2 ? "missing the expression data file and the penalty weight"
                                     : "missing the penalty weight");
  if (argc > 3) usage_error("too many arguments");
  const std::string weight_text = argv[2];
  const auto weight = parse_real(weight_text);
  if (!weight) usage_error("the penalty weight '" + weight_text + "' is not a finite decimal number");
  if (*weight < 0.0) usage_error("the penalty weight " + weight_text + " is negative");
  // Adding zero turns a negative zero into zero, which the model writes as 0.000000.
  return CommandLine{argv[1], *weight + 0.0};
}

}  // namespace sorvik
