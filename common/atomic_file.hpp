// A file that is replaced whole or not at all.
//
// The text goes to a temporary file in the same directory as the target
// (".NAME.PID.XXXXXX" beside NAME: the writer's pid and six random letters
// and digits), which is renamed over NAME only once every
// write, the flush to the device and the close have succeeded. Until then,
// and whenever anything fails, NAME stays exactly as it was, and the
// temporary is removed. The new file gets the permissions a freshly created
// file would get (0666 less the umask), whatever the old one had. A target
// that is a device or a pipe (a link to /dev/null or /dev/full, say) is not
// replaced but written directly, since a rename would put a regular file in
// its place. The temporary is registered with the interrupt handler
// (interrupts.hpp), so that an interrupted run removes it too.
//
// A run killed outright (SIGKILL) cannot remove its temporary. The next
// open of the same NAME removes every temporary of NAME whose writer is
// gone: its pid names no process, and no one holds the lock (flock) that a
// writer keeps on its temporary until the rename, which guards the writers
// whose pid this system cannot see (another machine sharing the directory).
//
// Usage: open(), write through stream(), then commit(). An AtomicFile that
// is destroyed without a successful commit removes its temporary. Failures
// come back as false with a message that names the target file and the
// system's reason: "NAME: cannot be created: ..." when the temporary cannot
// be made or cannot be renamed over NAME (a read-only directory, NAME a
// directory), "NAME: cannot be written: ..." when a write, the flush or the
// close fails (a full disk).
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace common {

class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();

  bool open(const std::filesystem::path& path, std::string& error);

  // The stream of the temporary; valid between a successful open and commit.
  std::FILE* stream() const { return stream_; }

  // Which of the two kinds of failure the last open or commit met, and the
  // system's reason (an errno value).
  bool creation_failed() const { return creation_failed_; }
  int failure_reason() const { return failure_reason_; }

  bool commit(std::string& error);

 private:
  static ssize_t write_through(void* cookie, const char* data, size_t size);
  static int close_through(void* cookie);
  bool open_stream(std::string& error);
  void lock_temporary();
  void unlock_temporary();
  bool fail(bool creating, int reason, std::string& error);
  void discard();

  std::filesystem::path path_;
  std::string temporary_;
  int fd_ = -1;
  int lock_fd_ = -1;     // holds the temporary's lock until the rename
  int write_errno_ = 0;  // the reason of the first failed write or close
  bool direct_ = false;  // the target is written in place
  std::FILE* stream_ = nullptr;
  bool creation_failed_ = false;
  int failure_reason_ = 0;
};

}  // namespace common
