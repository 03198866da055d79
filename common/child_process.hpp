// Running another program (glpsol, Graphviz's dot) as a child process that
// never outlives the run.
//
// The child is started with vfork and exec (no copy of the run's memory),
// registered with the interrupt handler (interrupts.hpp), and asks the
// system to kill it (SIGKILL) when the thread that started it ends, so that
// even a run killed by SIGKILL leaves no solver behind. The child starts with no blocked signals.
//
// The program is found on the PATH as the shell finds it (a name with a
// slash is taken as it is); find_program does that search, so that a
// missing program can be reported before any work.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace common {

// The path of the executable file `name` on the PATH; a file that is found
// but not executable when no executable one is; nothing when none exists.
std::optional<std::string> find_program(const std::string& name);

struct ChildStart {
  std::vector<std::string> argv;  // argv[0] is the program's name, looked up on the PATH
  int input = -1;                 // descriptors for standard input, output, error; -1: the parent's
  int output = -1;
  int error = -1;
};

// The child's pid, or -1 with errno: ENOENT when the program is not found,
// the reason from exec (EACCES, say) when it cannot be run, EINTR when the
// run is being interrupted.
pid_t start_child(const ChildStart& start);

struct ChildEnd {
  bool timed_out = false;  // killed at the time limit
  int status = 0;          // the wait status otherwise
};

// Waits for the child and reaps it. With a deadline (a time of seconds_now),
// a child that is still running then is killed and reported as timed out.
ChildEnd wait_for_child(pid_t pid, std::optional<double> deadline);

// The steady clock, in seconds: add a time limit to get a deadline.
double seconds_now();

// "exit status N" or "signal N" for a wait status that is not a clean exit;
// empty for exit status 0.
std::string failure_of(int status);

}  // namespace common
