// The console pause that quarn's routines use to report bad input or
// non-convergence without ending the program.
//
// The message is written on standard output as a statement of its own (with
// the leading blank of the free-form rules), then one line is read from
// standard input: an empty line ends the pause; a non-empty line is a command
// typed by the user at the console and is run by the command interpreter,
// after which the message is written again and the pause repeats. End of
// input or a read error ends the pause as an empty line would, so the pause
// never hangs on a closed or non-interactive input.
#pragma once

#include <string_view>

namespace quarn {

void console_pause(std::string_view message);

}  // namespace quarn
