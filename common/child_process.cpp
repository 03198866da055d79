#include "common/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "common/interrupts.hpp"

namespace common {

namespace {

bool is_executable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The child between vfork and exec: it shares the parent's memory (which a
// process of many gigabytes cannot always duplicate under a strict memory
// limit), so it only makes system calls on data prepared before, takes no
// memory and touches no lock.
[[noreturn]] void become_child(const char* path, char* const* argv, const ChildStart& start, pid_t parent,
                               int report_fd) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have ended before the request took effect.
  if (getppid() != parent) _exit(127);
  // A signal mask passes through exec, so the mask of the starting thread, where handle_interrupts
  // blocks signals, would otherwise stay in force in the program.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const int wanted[] = {start.input, start.output, start.error};
  for (int fd = 0; fd < 3; ++fd) {
    if (wanted[fd] >= 0 && dup2(wanted[fd], fd) < 0) {
      const int reason = errno;
      (void)!write(report_fd, &reason, sizeof reason);
      _exit(127);
    }
  }
  execv(path, argv);
  // execv returns only on failure; start_child reads this number from the pipe and hands it on as
  // its own errno.
  const int reason = errno;
  (void)!write(report_fd, &reason, sizeof reason);
  // _exit and not exit, which would run the parent's exit handlers and flush its streams in the
  // shared memory.
  _exit(127);
}

void wait_without_reaping(pid_t pid) {
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
}

// Whether the child has ended, without reaping it. A child that is no child
// any more has been reaped by an interrupt (interrupts.hpp): it has ended.
bool has_ended(pid_t pid) {
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | WNOHANG) != 0) return errno == ECHILD;
  return info.si_pid == pid;
}

// Waits until the child has ended or the deadline has passed; false at the
// deadline. The child is not reaped.
bool wait_until(pid_t pid, double deadline) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    const double left = deadline - seconds_now();
    if (left <= 0) {
      if (pidfd >= 0) close(pidfd);
      return has_ended(pid);
    }
    if (pidfd >= 0) {
      pollfd entry{pidfd, POLLIN, 0};
      const int ready = poll(&entry, 1, static_cast<int>(std::min(left * 1000.0 + 1, 60000.0)));
      if (ready > 0) {
        close(pidfd);
        return true;
      }
    } else {
      // A system without process descriptors (or a child reaped already):
      // look every 10 ms.
      if (has_ended(pid)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

}  // namespace

std::optional<std::string> find_program(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* search = std::getenv("PATH");
  const std::string path = search != nullptr ? search : "/usr/local/bin:/usr/bin:/bin";
  std::optional<std::string> not_executable;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = path.find(':', begin);
    std::string_view directory =
        std::string_view(path).substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (directory.empty()) directory = ".";
    std::string candidate;
    candidate.reserve(directory.size() + 1 + name.size());
    candidate.append(directory).append("/").append(name);
    if (is_executable_file(candidate)) return candidate;
    if (!not_executable && access(candidate.c_str(), F_OK) == 0) not_executable = candidate;
    if (end == std::string::npos) return not_executable;
    begin = end + 1;
  }
}

pid_t start_child(const ChildStart& start) {
  const std::optional<std::string> path = find_program(start.argv.at(0));
  if (!path) {
    errno = ENOENT;
    return -1;
  }
  std::vector<char*> argv;
  // The pointers refer to the strings in `start`, so these must stay unchanged until exec.
  for (const std::string& argument : start.argv) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  const pid_t parent = getpid();
  const pid_t pid = start_registered_child([&] {
    const pid_t child = vfork();
    if (child == 0) become_child(path->c_str(), argv.data(), start, parent, report[1]);
    return child;
  });
  const int start_errno = errno;
  // With the parent's copy of the write end open, the read below would never meet the end of the
  // pipe after a successful exec.
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    errno = start_errno;
    return -1;
  }
  int reason = 0;
  ssize_t got = 0;
  while ((got = read(report[0], &reason, sizeof reason)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  // A whole int means the child failed before the program ran. A successful exec closes the write
  // end unwritten, so read gives 0. The failed child is reaped here because the caller gets no pid
  // to wait for.
  if (got == static_cast<ssize_t>(sizeof reason)) {
    reap_registered_child(pid, [pid] { wait_without_reaping(pid); });
    errno = reason;
    return -1;
  }
  return pid;
}

ChildEnd wait_for_child(pid_t pid, std::optional<double> deadline) {
  ChildEnd end;
  const int status = reap_registered_child(pid, [&] {
    if (deadline && !wait_until(pid, *deadline)) {
      end.timed_out = true;
      kill(pid, SIGKILL);
    }
    // Needed after the kill too: SIGKILL takes a moment to act, and the child must have ended
    // before it is unregistered.
    wait_without_reaping(pid);
  });
  if (!end.timed_out) end.status = status;
  if (WIFSIGNALED(status) &&
      (WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGHUP)) {
    yield_to_interrupt();
  }
  return end;
}

double seconds_now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string failure_of(int status) {
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return "exit status " + std::to_string(WEXITSTATUS(status));
  return {};
}

}  // namespace common
