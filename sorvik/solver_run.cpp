#include "sorvik/solver_run.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "sorvik/failure.hpp"
#include "sorvik/run_files.hpp"

extern char** environ;

namespace sorvik {

namespace {

constexpr const char* kSolver = "glpsol";

[[noreturn]] void fail(const std::string& fault) { throw Failure(kStatusFault, fault); }

void remove_old_report(const std::string& report) {
  std::error_code error;
  std::filesystem::remove(report, error);
  if (error) fail("cannot remove the old report " + report + ": " + error.message());
}

// The child's standard output and standard error go to `log` when one is
// named.
class OutputRedirection {
 public:
  explicit OutputRedirection(const std::string& log) {
    if (log.empty()) return;
    if (posix_spawn_file_actions_init(&actions_) != 0) fail("cannot prepare the solver's log " + log);
    active_ = true;
    if (posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) !=
            0 ||
        posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO) != 0) {
      fail("cannot prepare the solver's log " + log);
    }
  }
  ~OutputRedirection() {
    if (active_) posix_spawn_file_actions_destroy(&actions_);
  }
  OutputRedirection(const OutputRedirection&) = delete;
  OutputRedirection& operator=(const OutputRedirection&) = delete;

  const posix_spawn_file_actions_t* actions() const { return active_ ? &actions_ : nullptr; }

 private:
  posix_spawn_file_actions_t actions_{};
  bool active_ = false;
};

pid_t start_solver(const std::string& model, const std::string& report, const std::string& log) {
  const char* argv[] = {kSolver, "--lp", "--simplex", "-o", report.c_str(), model.c_str(), nullptr};
  const OutputRedirection redirection(log);
  pid_t pid = 0;
  // posix_spawnp takes the arguments as char* const[]; it does not change them.
  const int error =
      posix_spawnp(&pid, kSolver, redirection.actions(), nullptr, const_cast<char* const*>(argv), environ);
  if (error == ENOENT) fail(std::string("the solver ") + kSolver + " was not found on the PATH");
  if (error != 0) fail(std::string("cannot start the solver ") + kSolver + ": " + std::strerror(error));
  return pid;
}

void wait_for_solver(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) fail(std::string("cannot wait for the solver ") + kSolver + ": " + std::strerror(errno));
  }
  if (WIFSIGNALED(status)) {
    fail(std::string("the solver ") + kSolver + " was stopped by signal " + std::to_string(WTERMSIG(status)));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    fail(std::string("the solver ") + kSolver + " failed with exit status " +
         std::to_string(WEXITSTATUS(status)));
  }
}

}  // namespace

void run_solver_on(const std::string& model, const std::string& report, const std::string& log) {
  remove_old_report(report);
  if (log.empty()) std::fflush(stdout);
  wait_for_solver(start_solver(model, report, log));
  std::error_code ignored;
  if (!std::filesystem::exists(report, ignored)) {
    fail(std::string("the solver ") + kSolver + " ended without writing its report " + report);
  }
}

void run_solver() { run_solver_on(kModelFile, kReportFile); }

}  // namespace sorvik
