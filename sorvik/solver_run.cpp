/*
 * Runs the solver as a child process and turns each way it can go wrong into a Failure with its
 * own message. run_solver_on clears the old report, opens the log if one is named, starts the
 * child, waits for it and then checks that a report appeared. run_solver does the same for the
 * fixed file names after registering the report as a temporary. The time limit is shared by all
 * runs and is read when waiting begins.
 */
#include "sorvik/solver_run.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/child_process.hpp"
#include "common/interrupts.hpp"
#include "sorvik/failure.hpp"
#include "sorvik/run_files.hpp"

namespace sorvik {

namespace {

constexpr const char* kSolver = "glpsol";

// Set once before any solver runs.
std::optional<double> solver_time_limit;

[[noreturn]] void fail(const std::string& fault) { throw Failure(kStatusFault, fault); }

void remove_old_report(const std::string& report) {
  std::error_code error;
  std::filesystem::remove(report, error);
  // A report that does not exist is no error here. One that cannot be removed must stop the run,
  // since the existence check after the solve would take it for new.
  if (error) fail("cannot remove the old report " + report + ": " + error.message());
}

// The solver's log, when one is named: its standard output and standard
// error both go there.
class LogFile {
 public:
  explicit LogFile(const std::string& log) {
    // Without a log the descriptor stays -1, which start_solver passes on as the child's output
    // and error, and the destructor has nothing to close.
    if (log.empty()) return;
    fd_ = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) fail("cannot create the solver's log " + log + ": " + std::strerror(errno));
  }
  ~LogFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

pid_t start_solver(const std::string& model, const std::string& report, const LogFile& log) {
  common::ChildStart start;
  start.argv = {kSolver, "--lp", "--simplex", "-o", report, model};
  start.output = log.fd();
  start.error = log.fd();
  const pid_t pid = common::start_child(start);
  if (pid >= 0) return pid;
  if (errno == ENOENT) fail(std::string("the solver ") + kSolver + " was not found on the PATH");
  fail(std::string("cannot start the solver ") + kSolver + ": " + std::strerror(errno));
}

std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

void wait_for_solver(pid_t pid, const std::string& report) {
  const std::optional<double>& time_limit = solver_time_limit;
  std::optional<double> deadline;
  // The limit becomes a point in time, counted from here, just after the start: a limit of 30 at
  // clock reading 100 gives a deadline of 130.
  if (time_limit) deadline = common::seconds_now() + *time_limit;
  const common::ChildEnd end = common::wait_for_child(pid, deadline);
  if (end.timed_out) {
    // Stopped while it may have been writing: no half report is left.
    std::error_code ignored;
    std::filesystem::remove(report, ignored);
    fail(std::string("the solver ") + kSolver + " did not finish within the time limit of " +
         seconds_text(*time_limit) + " seconds and was stopped");
  }
  const int status = end.status;
  // The exit status has meaning only for a child that exited by itself, so death by a signal is
  // told apart first.
  if (WIFSIGNALED(status)) {
    fail(std::string("the solver ") + kSolver + " was stopped by signal " + std::to_string(WTERMSIG(status)));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    fail(std::string("the solver ") + kSolver + " failed with exit status " + std::to_string(WEXITSTATUS(status)));
  }
}

}  // namespace

void set_solver_time_limit(std::optional<double> seconds) { solver_time_limit = seconds; }

void run_solver_on(const std::string& model, const std::string& report, const std::string& log) {
  remove_old_report(report);
  // Opened before the start and held until the wait is over; if it cannot be created, no solver is
  // started.
  const LogFile log_file(log);
  if (log.empty()) std::fflush(stdout);
  wait_for_solver(start_solver(model, report, log_file), report);
  std::error_code ignored;
  // A zero exit status alone does not prove a result. As the old report was removed above, a file
  // found now was written since.
  if (!std::filesystem::exists(report, ignored)) {
    fail(std::string("the solver ") + kSolver + " ended without writing its report " + report);
  }
}

void run_solver() {
  // Until it has been read, the report is the run's own: an interrupted run
  // removes it, as a solver stopped while writing leaves it cut.
  common::create_temporary(common::TemporaryKind::file, [](std::string& path) {
    path = kReportFile;
    return true;
  });
  run_solver_on(kModelFile, kReportFile);
}

void check_solver_present() {
  if (!common::find_program(kSolver)) fail(std::string("the solver ") + kSolver + " was not found on the PATH");
}

}  // namespace sorvik
