// Runs a program's entry point inside the test process as if it were the
// program started in `dir`: the working directory is `dir` for the call, and
// standard output and standard error go to files that are read back
// afterwards. The previous working directory and streams are restored on
// return. Child processes of the entry point inherit the redirected streams.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/test_support.hpp"

namespace in_process {

struct Captured {
  int status = -1;
  std::string out;
  std::string err;
};

// Points file descriptor `fd` at `path` until destroyed.
class Redirect {
 public:
  Redirect(int fd, const std::filesystem::path& path) : fd_(fd), saved_(dup(fd)) {
    const int file = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    EXPECT_GE(file, 0) << path;
    dup2(file, fd_);
    close(file);
  }
  ~Redirect() {
    dup2(saved_, fd_);
    close(saved_);
  }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  int fd_;
  int saved_;
};

template <typename Entry>
Captured run_in(const std::filesystem::path& dir, Entry&& entry) {
  testing_support::TempDir streams;
  const std::filesystem::path previous = std::filesystem::current_path();
  Captured captured;
  std::fflush(stdout);
  std::fflush(stderr);
  {
    const Redirect out(STDOUT_FILENO, streams / "out");
    const Redirect err(STDERR_FILENO, streams / "err");
    std::filesystem::current_path(dir);
    try {
      captured.status = entry();
    } catch (...) {
      std::fflush(stdout);
      std::fflush(stderr);
      std::filesystem::current_path(previous);
      throw;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::filesystem::current_path(previous);
  }
  captured.out = testing_support::read_file(streams / "out");
  captured.err = testing_support::read_file(streams / "err");
  return captured;
}

}  // namespace in_process
