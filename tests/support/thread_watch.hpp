// Runs a program and watches how many threads it has while it runs: the
// entries of /proc/PID/task, counted every 100 microseconds until it ends,
// all but the idle thread that only waits for interrupts (common/interrupts.hpp)
// and threads that have given their share back and only end (common/thread_budget.hpp);
// and the check that a table of runs stays within their thread budgets.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/interrupts.hpp"
#include "common/thread_budget.hpp"
#include "support/test_support.hpp"

namespace testing_support {

struct WatchedRun {
  int status = -1;
  int most_threads = 0;
};

inline int thread_count(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return 0;
  int count = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    // A thread whose name cannot be read has ended since the listing (the
    // process is ending): it is not at work.
    std::FILE* comm = std::fopen((path + "/" + entry->d_name + "/comm").c_str(), "r");
    if (comm == nullptr) continue;
    char text[32] = {};
    const bool named = std::fgets(text, sizeof text, comm) != nullptr;
    std::fclose(comm);
    const std::string name = named ? std::string(text) : std::string();
    if (named && name != std::string(common::kInterruptThreadName) + "\n" &&
        name != std::string(common::kEndingThreadName) + "\n")
      ++count;
  }
  closedir(dir);
  return count;
}

// argv[0] is the program to run (a path); output goes to /dev/null.
inline WatchedRun run_watching_threads(const std::vector<std::string>& argv, const std::filesystem::path& dir) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  WatchedRun run;
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execv(args[0], args.data());
    _exit(127);
  }
  if (pid < 0) return run;
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    const int threads = thread_count(pid);
    if (threads > run.most_threads) run.most_threads = threads;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

inline constexpr char kTaskset[] = "/usr/bin/taskset";

struct BudgetCase {
  std::vector<std::string> argv;  // taskset first to restrict the cores
  int most;                       // the budget
};

// Runs every case in a fresh directory that prepare(dir) fills and checks
// that it ends with status 0 within its budget, then check(case, dir). Cases
// under taskset are passed over where taskset cannot pin a process.
template <typename Prepare, typename Check>
void expect_within_budget(const std::vector<BudgetCase>& cases, const Prepare& prepare, const Check& check) {
  const bool pinning =
      std::filesystem::exists(kTaskset) && run_program(kTaskset, {"-c", "0,1", "/bin/true"}, ".").status == 0;
  for (const BudgetCase& c : cases) {
    if (c.argv[0] == kTaskset && !pinning) continue;
    std::string what;
    for (const std::string& arg : c.argv) what += arg + " ";
    SCOPED_TRACE(what);
    TempDir dir;
    prepare(dir);
    const WatchedRun run = run_watching_threads(c.argv, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_GE(run.most_threads, 1);
    EXPECT_LE(run.most_threads, c.most);
    std::printf("%s: at most %d threads\n", what.c_str(), run.most_threads);
    check(c, dir);
  }
}

}  // namespace testing_support
