#include "common/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "common/interrupts.hpp"

namespace common {

namespace {

// Creates a new file "<prefix>XXXXXX" (six random letters and digits) with
// the permissions any new file gets (0666 less the umask), trying other
// names while one is taken. Unlike mkstemp this leaves the umask to the
// system, which is safe while another thread creates files too.
int create_unique(const std::string& prefix, std::string& name) {
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = prefix;
    for (int k = 0; k < 6; ++k) name += kLetters[pick(random)];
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
  std::string pattern = ".";
  pattern.append(path.filename().string()).append(".");
  const std::string prefix = (path.parent_path() / pattern).string();
  // Registered, so that an interrupted run removes it (interrupts.hpp).
  const bool created = create_temporary(TemporaryKind::file, [&](std::string& name) {
    fd_ = create_unique(prefix, name);
    temporary_ = fd_ >= 0 ? name : std::string();
    return fd_ >= 0;
  });
  if (!created) return fail(true, errno, error);
  return open_stream(error);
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
}

}  // namespace common
