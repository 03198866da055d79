// The console report on standard output is part of a run's result: status 0
// promises it was printed whole. These two checks bracket a run.
//
// guard_standard_streams, first thing in main: a closed standard input or
// standard error is opened on /dev/null, so that no file the program opens
// later takes their number (and receives its messages); a closed standard
// output is a fault at once, since the report cannot be printed (and a file
// opened later would receive it). Standard output is then written through a
// stream that keeps the reason of the first failed write.
//
// finish_standard_output, last thing: flushes and closes standard output and
// checks that no write to it failed (a full disk, /dev/full, a closed pipe's
// reader gone). When one did, it names the reason on standard error and
// returns 1; otherwise it returns `status` unchanged. A run that ends with
// another status than 0 or 3 has said why already and promised no report:
// its status stays.
//
// Messages read "PROGRAM: standard output: REASON".
#pragma once

namespace common {

// False (after the message) when standard output is closed.
bool guard_standard_streams(const char* program);

int finish_standard_output(const char* program, int status);

// Flushes standard output; false with the reason in errno when that write or
// an earlier one failed. (The reason is known once guard_standard_streams ran.)
bool standard_output_good();

}  // namespace common
