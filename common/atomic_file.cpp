#include "common/atomic_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <random>
#include <string_view>

#include "common/interrupts.hpp"

namespace common {

namespace {

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLetters = 6;

// The start of the temporaries' names for a target NAME: ".NAME.", then the
// writer's pid, a dot and the random letters.
std::string temporary_prefix(const std::string& target_name) { return "." + target_name + "."; }

// The pid in the name of a temporary of the target (the name starts with the
// target's prefix); 0 for any other name.
pid_t writer_of(std::string_view name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix) return 0;
  name.remove_prefix(prefix.size());
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot == 0 || name.size() - dot - 1 != kRandomLetters) return 0;
  for (const char c : name.substr(dot + 1))
    if (std::strchr(kLetters, c) == nullptr || c == '\0') return 0;
  pid_t pid = 0;
  const auto [end, failure] = std::from_chars(name.data(), name.data() + dot, pid);
  if (failure != std::errc() || end != name.data() + dot || pid <= 0) return 0;
  return pid;
}

// A temporary is abandoned when its writer is no process of this system and
// no one holds the lock that a writer keeps on it until the rename: a writer
// whose pid cannot be seen here (another machine over a network file system,
// another pid namespace) still holds the lock. The pid covers the moment
// between a temporary's creation and its lock.
bool abandoned(int directory, const char* name, pid_t writer) {
  if (kill(writer, 0) == 0 || errno != ESRCH) return false;
  const int fd = openat(directory, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  const bool free =
      fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK);
  ::close(fd);
  return free;
}

// Removes the temporaries of the target that runs killed outright (SIGKILL,
// a power cut) left in its directory. Best effort: what cannot be read or
// removed stays.
void remove_abandoned_temporaries(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (name.empty()) return;
  const std::string prefix = temporary_prefix(name);
  const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = readdir(listing)) {
    const pid_t writer = writer_of(entry->d_name, prefix);
    if (writer > 0 && abandoned(dirfd(listing), entry->d_name, writer)) unlinkat(dirfd(listing), entry->d_name, 0);
  }
  closedir(listing);
}

// Creates a new file "<prefix>XXXXXX" (six random letters and digits) with
// the permissions any new file gets (0666 less the umask), trying other
// names while one is taken. Unlike mkstemp this leaves the umask to the
// system, which is safe while another thread creates files too.
int create_unique(const std::string& prefix, std::string& name) {
  std::random_device random;
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = prefix;
    for (std::size_t k = 0; k < kRandomLetters; ++k) name += kLetters[pick(random)];
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

// The stream writes through these two functions, so that the reason of the
// first failed write is kept: stdio itself only remembers that one failed.
ssize_t AtomicFile::write_through(void* cookie, const char* data, size_t size) {
  auto& file = *static_cast<AtomicFile*>(cookie);
  size_t done = 0;
  while (done < size) {
    const ssize_t written = ::write(file.fd_, data + done, size - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (file.write_errno_ == 0) file.write_errno_ = written < 0 ? errno : EIO;
      return -1;
    }
    done += static_cast<size_t>(written);
  }
  return static_cast<ssize_t>(size);
}

int AtomicFile::close_through(void* cookie) {
  auto& file = *static_cast<AtomicFile*>(cookie);
  const int result = ::close(file.fd_);
  if (result != 0 && file.write_errno_ == 0) file.write_errno_ = errno;
  file.fd_ = -1;
  return result;
}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::open(const std::filesystem::path& path, std::string& error) {
  discard();
  path_ = path;
  write_errno_ = 0;
  struct stat target {};
  const bool exists = ::stat(path.c_str(), &target) == 0;
  // A directory cannot be replaced: say so before any work.
  if (exists && S_ISDIR(target.st_mode)) return fail(true, EISDIR, error);
  direct_ = exists && !S_ISREG(target.st_mode);
  if (direct_) {
    // A device or a pipe (say a link to /dev/null) is written as it is:
    // renaming over it would replace it by a regular file.
    fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) return fail(true, errno, error);
    return open_stream(error);
  }
  remove_abandoned_temporaries(path);
  const std::string prefix =
      (path.parent_path() / (temporary_prefix(path.filename().string()) + std::to_string(getpid()) + ".")).string();
  // Registered, so that an interrupted run removes it (interrupts.hpp).
  const bool created = create_temporary(TemporaryKind::file, [&](std::string& name) {
    fd_ = create_unique(prefix, name);
    temporary_ = fd_ >= 0 ? name : std::string();
    return fd_ >= 0;
  });
  if (!created) return fail(true, errno, error);
  lock_temporary();
  return open_stream(error);
}

// The lock goes on a descriptor of its own, which stays open past the close
// of the written one until the rename. A file system without locks leaves
// only the pid in the name to tell that the temporary is in use.
void AtomicFile::lock_temporary() {
  lock_fd_ = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (lock_fd_ >= 0) flock(lock_fd_, LOCK_EX | LOCK_NB);
}

bool AtomicFile::open_stream(std::string& error) {
  stream_ = fopencookie(this, "wb", {nullptr, &AtomicFile::write_through, nullptr, &AtomicFile::close_through});
  if (stream_ == nullptr) return fail(true, errno, error);
  return true;
}

bool AtomicFile::commit(std::string& error) {
  if (stream_ == nullptr) return fail(true, EBADF, error);
  // The flush to the device is where a file system that allocates late
  // reports a full disk.
  if (std::fflush(stream_) == 0 && write_errno_ == 0 && !direct_ && fsync(fd_) != 0) write_errno_ = errno;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (write_errno_ != 0 || !closed) return fail(false, write_errno_ != 0 ? write_errno_ : EIO, error);
  if (!direct_ && std::rename(temporary_.c_str(), path_.c_str()) != 0) return fail(true, errno, error);
  if (!temporary_.empty()) forget_temporary(temporary_);
  temporary_.clear();
  unlock_temporary();
  return true;
}

bool AtomicFile::fail(bool creating, int reason, std::string& error) {
  creation_failed_ = creating;
  failure_reason_ = reason;
  error = path_.string() + (creating ? ": cannot be created: " : ": cannot be written: ") + std::strerror(reason);
  discard();
  return false;
}

void AtomicFile::discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    forget_temporary(temporary_);
  }
  temporary_.clear();
  unlock_temporary();
}

void AtomicFile::unlock_temporary() {
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = -1;
}

}  // namespace common
