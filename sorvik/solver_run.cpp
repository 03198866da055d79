#include "sorvik/solver_run.hpp"

#include <spawn.h>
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

void remove_old_report() {
  std::error_code error;
  std::filesystem::remove(kReportFile, error);
  if (error) fail(std::string("cannot remove the old report ") + kReportFile + ": " + error.message());
}

pid_t start_solver() {
  const char* argv[] = {kSolver, "--lp", "--simplex", "-o", kReportFile, kModelFile, nullptr};
  pid_t pid = 0;
  // posix_spawnp takes the arguments as char* const[]; it does not change them.
  const int error = posix_spawnp(&pid, kSolver, nullptr, nullptr, const_cast<char* const*>(argv), environ);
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

void run_solver() {
  remove_old_report();
  std::fflush(stdout);
  wait_for_solver(start_solver());
  std::error_code ignored;
  if (!std::filesystem::exists(kReportFile, ignored)) {
    fail(std::string("the solver ") + kSolver + " ended without writing its report " + kReportFile);
  }
}

}  // namespace sorvik
