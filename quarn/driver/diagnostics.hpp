// quarn's diagnostics: one line on standard error, "quarn: " and the
// message. Standard output is flushed first, so that a message follows the
// report lines already written when both go to the same console.
#pragma once

#include <string>

#include "quarn/driver/input_file.hpp"

namespace quarn {

inline constexpr char kInputFile[] = "input.txt";

void complain(const std::string& message);

// A fault in input.txt, with its line number when it has one.
void complain_about_input(const InputFault& fault);

}  // namespace quarn
