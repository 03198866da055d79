/*
 * Takes an flock on the working directory, first without blocking, so that a message can be
 * printed before a long wait.
 */
#include "common/directory_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace common {

namespace {

bool lock(int fd, int how) {
  // A signal handled during the wait ends flock with EINTR, which is no refusal, so the call is
  // repeated.
  while (flock(fd, how) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

void lock_working_directory(const char* program) {
  // The descriptor stays open, and the lock held, until the process ends.
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 && lock(fd, LOCK_EX | LOCK_NB)) return;
  if (fd >= 0 && errno == EWOULDBLOCK) {
    std::fprintf(stderr, "%s: another run is using this directory (its TRN.dat); waiting for it to end\n", program);
    if (lock(fd, LOCK_EX)) return;
  }
  // Reached when the open or either lock attempt fails; the caller is not told.
  std::fprintf(stderr, "%s: cannot lock the working directory (%s); a run started beside this one may mix its files\n",
               program, std::strerror(errno));
}

}  // namespace common
