#include "common/standard_output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace common {

namespace {

// The reason of the first failed write to standard output: stdio itself only
// remembers that one failed.
int first_write_errno = 0;

bool is_open(int fd) { return fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

ssize_t write_out(void*, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t written = ::write(STDOUT_FILENO, data + done, size - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (first_write_errno == 0) first_write_errno = written < 0 ? errno : EIO;
      return -1;
    }
    done += static_cast<size_t>(written);
  }
  return static_cast<ssize_t>(size);
}

int close_out(void*) {
  const int result = ::close(STDOUT_FILENO);
  if (result != 0 && first_write_errno == 0) first_write_errno = errno;
  return result;
}

// Standard output through a stream that keeps the reason of a failed write,
// buffered as the system's own (by lines on a terminal, else in blocks), so
// that the bytes and their order stay the same. In this C library stdout is
// an ordinary variable that a program may set.
void watch_writes() {
  std::FILE* watched = fopencookie(nullptr, "w", {nullptr, &write_out, nullptr, &close_out});
  if (watched == nullptr) return;
  std::setvbuf(watched, nullptr, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
  stdout = watched;
}

void report(const char* program, int reason) {
  std::fprintf(stderr, "%s: standard output: %s\n", program, std::strerror(reason != 0 ? reason : EIO));
}

}  // namespace

bool guard_standard_streams(const char* program) {
  for (const int fd : {STDIN_FILENO, STDERR_FILENO}) {
    if (is_open(fd)) continue;
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      ::close(opened);
    }
  }
  if (!is_open(STDOUT_FILENO)) {
    report(program, EBADF);
    return false;
  }
  watch_writes();
  return true;
}

bool standard_output_good() {
  const bool good = std::fflush(stdout) == 0 && !std::ferror(stdout) && first_write_errno == 0;
  if (!good) errno = first_write_errno != 0 ? first_write_errno : EIO;
  return good;
}

int finish_standard_output(const char* program, int status) {
  const bool flushed = standard_output_good();
  const bool good = std::fclose(stdout) == 0 && flushed && first_write_errno == 0;
  // A run that failed already said why, and promised no report.
  if (good || (status != 0 && status != 3)) return status;
  report(program, first_write_errno);
  return 1;
}

}  // namespace common
