// An interrupted run (SIGINT, SIGTERM, SIGHUP) stops the programs it started,
// removes its temporaries and ends with 128 + the signal; a run killed with
// SIGKILL still takes its solver with it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.hpp"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// The limit for each polling helper below, so that a run that hangs fails the test instead of
// blocking it.
constexpr auto kPatience = std::chrono::seconds(20);

// A stand-in for glpsol or dot: notes its pid in a file of the working
// directory (named by the test), then runs until it is killed.
std::string waiting_stand_in(const fs::path& pid_file) {
  // The pid is written under another name and then moved, so the final name does not appear before
  // the content is complete. exec keeps the pid, so the number noted is that of the sleep itself.
  // The sleep lasts longer than kPatience, so a helper nobody stopped does not soon end by itself
  // and pass for a stopped one.
  return "#!/bin/sh\necho $$ > '" + pid_file.string() + ".$$' && mv '" + pid_file.string() + ".$$' '" +
         pid_file.string() + "'\nexec sleep 120\n";
}

// Starts the program in dir with its output discarded and returns its pid, or -1. The caller must
// reap it with wait_status.
pid_t start_program(const std::string& program, const std::vector<std::string>& args, const fs::path& dir,
                    const std::string& path_first, const fs::path& tmpdir) {
  const std::string path = "PATH=" + path_first + ":" + std::getenv("PATH");
  const std::string tmp = "TMPDIR=" + tmpdir.string();
  std::vector<std::string> env = {path, tmp};
  // The inherited PATH and TMPDIR are dropped, because with two entries of one name it is unclear
  // which the child would use.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.rfind("PATH=", 0) != 0 && text.rfind("TMPDIR=", 0) != 0) env.push_back(text);
  }
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argv_c, env_c;
  // These pointers refer to the strings' own storage, so argv and env must not change between here
  // and the spawn. Both lists must end with a null pointer.
  for (auto& a : argv) argv_c.push_back(a.data());
  argv_c.push_back(nullptr);
  for (auto& e : env) env_c.push_back(e.data());
  env_c.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const fs::path here = fs::current_path();
  // The child inherits the working directory, so the test moves there for the spawn and back at
  // once. A relative program path would be resolved from dir.
  fs::current_path(dir);
  pid_t pid = -1;
  const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv_c.data(), env_c.data());
  fs::current_path(here);
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : -1;
}

// Waits until `file` exists; false after kPatience.
bool wait_for_file(const fs::path& file) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!fs::exists(file)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The process id a stand-in wrote to `file`, read again until it parses (the
// file may be seen before its content can be read back); 0 if it never does.
pid_t read_pid(const fs::path& file) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    try {
      const std::string text = read_file(file);
      // Checking for a digit first passes over empty text; whatever read_file or stoi throws leads
      // to another try.
      if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) return std::stoi(text);
    } catch (const std::exception&) {
    }
    if (std::chrono::steady_clock::now() > end) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// True once `pid` is gone or a zombie (dead, not yet reaped by its new parent).
bool wait_until_dead(pid_t pid) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    // The helper is a child of the run, not of the test, so waitpid cannot be used and its state
    // is read from /proc.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    // Without a readable stat line the process no longer exists.
    if (!std::getline(stat, line)) return true;
    // The command name stands in parentheses and may itself hold spaces or a ')', so the last one
    // is sought. In "12 (sh) Z 1" it is at 6 and the state at 8.
    const auto close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// True when no process `pid` is listed, not even a zombie: the run that
// started it has reaped it, where a dead child left to the one who adopts it
// stays listed until that one gets round to it.
bool gone(pid_t pid) { return !fs::exists("/proc/" + std::to_string(pid)); }

// Reaps the run and puts both endings in one number: exit codes stay within 255, while death by a
// signal gives 1000 and more, such as 1009 for SIGKILL. It waits without a time limit, and a wait
// broken off by a signal is repeated.
int wait_status(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // Directory order is unspecified, and Scene::left is compared as a sorted list.
  std::sort(names.begin(), names.end());
  return names;
}

struct Scene {
  const char* what;
  std::string program;
  std::vector<std::string> args;
  const char* stand_in;           // the program the stand-in replaces
  std::vector<std::string> left;  // the directory's entries afterwards, sorted
  std::string maybe = {};         // an entry that may be there too (written beside the solves)
};

std::vector<Scene> scenes() {
  const std::string sorvik = SORVIK_BIN;
  const std::string quarn = QUARN_BIN;
  return {
      {"sorvik, whole model", sorvik, {"data.txt", "0.1"}, "glpsol", {"TRN.lp", "data.txt", "input.txt"}},
      {"sorvik, per gene",
       sorvik,
       {"--per-gene", "--threads", "2", "data.txt", "0.1"},
       "glpsol",
       {"data.txt", "input.txt"},
       "TRN.lp"},
      {"sorvik, drawing",
       sorvik,
       {"--svg", "n.svg", "data.txt", "0.1"},
       "dot",
       {"TRN.dat", "TRN.lp", "TRN.out", "data.txt", "input.txt"}},
      {"quarn, drawing", quarn, {"--svg", "n.svg"}, "dot", {"TRN.dat", "data.txt", "input.txt"}},
      {"quarn, PNG", quarn, {"--png", "n.png"}, "dot", {"TRN.dat", "data.txt", "input.txt"}},
  };
}

TEST(Interrupts, EachSignalStopsTheHelperAndLeavesNoTemporaries) {
  for (const Scene& scene : scenes()) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(scene.what) + ", signal " + std::to_string(signal_number));
      TempDir dir;
      TempDir bin;
      TempDir tmp;
      write_file(dir / "data.txt", read_file(std::string(EXAMPLES_DIR) + "/sorvik/expression.txt"));
      write_file(dir / "input.txt", read_file(std::string(EXAMPLES_DIR) + "/quarn/input.txt"));
      const fs::path pid_file = bin / "helper.pid";
      write_file(bin / scene.stand_in, waiting_stand_in(pid_file));
      fs::permissions(bin / scene.stand_in, fs::perms::owner_all);
      if (std::string(scene.stand_in) == "dot") fs::create_symlink("/usr/bin/glpsol", bin / "glpsol");

      const pid_t run = start_program(scene.program, scene.args, dir.path(), bin.path().string(), tmp.path());
      ASSERT_GT(run, 0);
      ASSERT_TRUE(wait_for_file(pid_file));
      const pid_t helper = read_pid(pid_file);
      ASSERT_GT(helper, 0);
      kill(run, signal_number);
      EXPECT_EQ(wait_status(run), 128 + signal_number);
      EXPECT_TRUE(gone(helper)) << "the helper outlived the run";
      EXPECT_TRUE(wait_until_dead(helper)) << "the helper still runs";
      if (!wait_until_dead(helper)) kill(helper, SIGKILL);
      std::vector<std::string> left = entries(dir.path());
      left.erase(std::remove(left.begin(), left.end(), scene.maybe), left.end());
      EXPECT_EQ(left, scene.left);
      EXPECT_TRUE(fs::is_empty(tmp.path()));
    }
  }
}

// A run killed outright cannot remove the temporary of the file it draws;
// the next run that writes that file removes it.
TEST(Interrupts, TheNextRunRemovesTheTemporaryOfARunKilledWhileDrawing) {
  TempDir dir;
  TempDir bin;
  write_file(dir / "input.txt", read_file(std::string(EXAMPLES_DIR) + "/quarn/input.txt"));
  const fs::path pid_file = bin / "helper.pid";
  write_file(bin / "dot", waiting_stand_in(pid_file));
  fs::permissions(bin / "dot", fs::perms::owner_all);
  const pid_t run = start_program(QUARN_BIN, {"--svg", "n.svg"}, dir.path(), bin.path().string(), bin.path());
  ASSERT_GT(run, 0);
  ASSERT_TRUE(wait_for_file(pid_file));
  const pid_t helper = read_pid(pid_file);
  ASSERT_GT(helper, 0);
  kill(run, SIGKILL);
  EXPECT_EQ(wait_status(run), 1000 + SIGKILL);
  EXPECT_TRUE(wait_until_dead(helper));
  const std::vector<std::string> killed = entries(dir.path());
  ASSERT_EQ(killed.size(), 3u);
  EXPECT_EQ(killed[0].rfind(".n.svg." + std::to_string(run) + ".", 0), 0u) << killed[0];

  write_file(bin / "dot", "#!/bin/sh\ncat > /dev/null\necho '<svg/>'\n");
  const pid_t again = start_program(QUARN_BIN, {"--svg", "n.svg"}, dir.path(), bin.path().string(), bin.path());
  ASSERT_GT(again, 0);
  EXPECT_EQ(wait_status(again), 0);
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"TRN.dat", "input.txt", "n.svg"}));
  EXPECT_EQ(read_file(dir / "n.svg"), "<svg/>\n");
}

// SIGKILL cannot be caught, so the run gets no chance to stop its solver or to clean up. Only the
// solver's death is checked, not the files left behind.
TEST(Interrupts, ASolverDiesWithARunKilledOutright) {
  for (const bool per_gene : {false, true}) {
    SCOPED_TRACE(per_gene ? "per gene" : "whole model");
    TempDir dir;
    TempDir bin;
    write_file(dir / "data.txt", read_file(std::string(EXAMPLES_DIR) + "/sorvik/expression.txt"));
    const fs::path pid_file = bin / "helper.pid";
    write_file(bin / "glpsol", waiting_stand_in(pid_file));
    fs::permissions(bin / "glpsol", fs::perms::owner_all);
    std::vector<std::string> args = {"data.txt", "0.1"};
    if (per_gene) args.insert(args.begin(), "--per-gene");
    const pid_t run = start_program(SORVIK_BIN, args, dir.path(), bin.path().string(), bin.path());
    ASSERT_GT(run, 0);
    ASSERT_TRUE(wait_for_file(pid_file));
    const pid_t helper = read_pid(pid_file);
    ASSERT_GT(helper, 0);
    kill(run, SIGKILL);
    // Confirms that the signal ended the run, and that it had not exited by itself before.
    EXPECT_EQ(wait_status(run), 1000 + SIGKILL);
    EXPECT_TRUE(wait_until_dead(helper)) << "the solver outlived the run";
    if (!wait_until_dead(helper)) kill(helper, SIGKILL);
  }
}

}  // namespace
