// What an interrupted run leaves behind: nothing of its own.
//
// handle_interrupts, called first in main before any other thread starts,
// blocks SIGINT, SIGTERM and SIGHUP in every thread and starts one thread
// that waits for them. When one comes it kills (SIGKILL) every child process
// the run started and still has, waits for them and reaps them (so that none
// is left even as an entry of the process table), removes every
// temporary file and directory of the run, and ends the process with status
// 128 + the signal's number. A signal that was ignored when the program
// started (nohup, a background job of a script) stays ignored.
//
// The registry below is what that thread cleans up. Creating a temporary and
// starting a child happen under the registry's lock, so that an interrupt
// never misses one; once an interrupt is being handled, nothing new can be
// created or started (the calls then return false / -1 with errno EINTR).
// Without handle_interrupts the registry is kept all the same and costs a
// lock per entry.
//
// Child processes are started by child_process.hpp, which registers them.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace common {

void handle_interrupts();

enum class TemporaryKind { file, directory };

// Runs `create`, which makes a file or a directory and sets `path` to its
// name (relative to the working directory or absolute), and registers the
// path when `create` returns true. Returns what `create` returned; false
// with errno EINTR, without running it, while an interrupt is handled.
bool create_temporary(TemporaryKind kind, const std::function<bool(std::string& path)>& create);

// The path is no temporary any more (removed, or renamed to its final name).
void forget_temporary(const std::string& path);

// Runs `start`, which forks a child and returns its pid (or -1), and
// registers the pid. -1 with errno EINTR, without running it, while an
// interrupt is handled.
pid_t start_registered_child(const std::function<pid_t()>& start);

// Waits until the child has ended, unregisters it and reaps it; returns its
// wait status. `wait_until_ended` blocks until the child has ended without
// reaping it (waitid with WNOWAIT), so that an interrupt that comes meanwhile
// still finds and kills a registered child and never a reused pid. It also
// returns when an interrupt has reaped the child (waitid fails with ECHILD);
// this call then blocks until the process ends.
int reap_registered_child(pid_t pid, const std::function<void()>& wait_until_ended);

// Returns at once unless an interrupt has come or is pending; then waits (up
// to 10 seconds) for the interrupt thread to end the process. For a child
// found stopped by SIGINT, SIGTERM or SIGHUP: Ctrl-C at a terminal signals
// the child and the run together, and the run must end as interrupted, not
// report a failed child.
void yield_to_interrupt();

// The name of the thread that waits for the signals (it does no work and
// holds no share of the thread budget).
inline constexpr char kInterruptThreadName[] = "interrupts";

}  // namespace common
