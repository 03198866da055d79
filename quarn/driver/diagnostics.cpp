/*
 * Writes messages to standard error, an input fault with the file name and, if above 0, its line
 * in front.
 */
#include "quarn/driver/diagnostics.hpp"

#include <cstdio>

namespace quarn {

void complain(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "quarn: %s\n", message.c_str());
}

void complain_about_input(const InputFault& fault) {
  std::string where = kInputFile;
  if (fault.line > 0) where += ": line " + std::to_string(fault.line);
  complain(where + ": " + fault.message);
}

}  // namespace quarn
