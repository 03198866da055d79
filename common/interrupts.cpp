#include "common/interrupts.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace common {

namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

struct Registry {
  std::mutex lock;
  bool stopping = false;
  std::vector<std::pair<TemporaryKind, std::string>> temporaries;
  std::vector<pid_t> children;
};

// Set by the interrupt thread as soon as a signal has come.
std::atomic<bool> interrupt_received{false};
sigset_t handled_signals;

Registry& registry() {
  static Registry* const instance = new Registry;  // never destroyed: the interrupt thread may use it at exit
  return *instance;
}

void reap(pid_t pid) {
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Runs on the interrupt thread with the registry locked, and never unlocks
// it: the process ends here.
[[noreturn]] void clean_up_and_end(Registry& r, int signal_number) {
  r.stopping = true;
  for (const pid_t child : r.children) kill(child, SIGKILL);
  // A registered child is not reaped yet (its waiter reaps it under the
  // lock), so this wait cannot meet a reused pid. Reaping it here, not
  // leaving it to whoever adopts it, means it is gone from the process table
  // before the run's end can be seen.
  for (const pid_t child : r.children) reap(child);
  // Files first: a directory's removal then meets no file still being made.
  for (const TemporaryKind kind : {TemporaryKind::file, TemporaryKind::directory}) {
    for (const auto& [entry_kind, path] : r.temporaries) {
      if (entry_kind != kind) continue;
      std::error_code ignored;
      if (kind == TemporaryKind::file) {
        std::filesystem::remove(path, ignored);
        continue;
      }
      // The run's other threads go on until the process ends and may remove
      // or add a file meanwhile, which stops one pass: try again.
      for (int pass = 0; pass < 1000 && std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
           ++pass) {
        std::filesystem::remove_all(path, ignored);
      }
    }
  }
  _exit(128 + signal_number);
}

}  // namespace

void handle_interrupts() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kInterrupts) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaddset(&set, signal_number);
  }
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
  handled_signals = set;
  Registry& r = registry();
  // The waiter is named from its start (a thread takes its creator's name),
  // so that a look at the process's threads tells this idle thread from the
  // threads at work.
  char own_name[16] = {};
  pthread_getname_np(pthread_self(), own_name, sizeof own_name);
  pthread_setname_np(pthread_self(), kInterruptThreadName);
  try {
    std::thread waiter([set, &r] {
      int signal_number = 0;
      while (sigwait(&set, &signal_number) != 0) {
      }
      interrupt_received = true;
      r.lock.lock();
      clean_up_and_end(r, signal_number);
    });
    waiter.detach();
  } catch (const std::exception&) {
    // No thread to be had (a tight memory limit): the signals keep their
    // default action, and the solvers still die with the run.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  }
  pthread_setname_np(pthread_self(), own_name);
}

void yield_to_interrupt() {
  for (int wait = 0; wait < 1000; ++wait) {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    bool coming = interrupt_received;
    for (const int signal_number : kInterrupts) {
      coming =
          coming || (sigismember(&handled_signals, signal_number) == 1 && sigismember(&pending, signal_number) == 1);
    }
    if (!coming) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the interrupt thread ends the process
  }
}

bool create_temporary(TemporaryKind kind, const std::function<bool(std::string& path)>& create) {
  Registry& r = registry();
  const std::lock_guard<std::mutex> held(r.lock);
  if (r.stopping) {
    errno = EINTR;
    return false;
  }
  std::string path;
  if (!create(path)) return false;
  const int saved = errno;
  r.temporaries.emplace_back(kind, std::move(path));
  errno = saved;
  return true;
}

void forget_temporary(const std::string& path) {
  Registry& r = registry();
  const std::lock_guard<std::mutex> held(r.lock);
  const auto found =
      std::find_if(r.temporaries.begin(), r.temporaries.end(), [&](const auto& entry) { return entry.second == path; });
  if (found != r.temporaries.end()) r.temporaries.erase(found);
}

pid_t start_registered_child(const std::function<pid_t()>& start) {
  Registry& r = registry();
  const std::lock_guard<std::mutex> held(r.lock);
  if (r.stopping) {
    errno = EINTR;
    return -1;
  }
  const pid_t pid = start();
  if (pid > 0) r.children.push_back(pid);
  return pid;
}

int reap_registered_child(pid_t pid, const std::function<void()>& wait_until_ended) {
  wait_until_ended();
  Registry& r = registry();
  // Unregistered and reaped in one step (the child has ended, so the wait is
  // short): an interrupt finds it either registered and unreaped, or gone.
  const std::lock_guard<std::mutex> held(r.lock);
  r.children.erase(std::remove(r.children.begin(), r.children.end(), pid), r.children.end());
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace common
