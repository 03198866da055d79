/*
 * Runs dot as a child process and stores what it prints as the picture. The drawing goes into a
 * memory file that becomes dot's input, dot's output comes back through a pipe, and copy_output
 * passes it to an AtomicFile. That file is committed only after dot has ended with status 0, so
 * each earlier return leaves the old picture alone. One deadline, fixed at the start, covers both
 * the copying and the wait.
 */
#include "netexport/picture_render.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/atomic_file.hpp"
#include "common/child_process.hpp"

namespace netexport {

namespace {

constexpr const char* kRenderer = "dot";

bool fail(const std::filesystem::path& picture_file, const std::string& reason, std::string& error) {
  error = "cannot draw " + picture_file.string() + ": " + reason;
  return false;
}

// A descriptor closed with the object.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  // Two objects holding the same descriptor would close it twice, and the second close could hit
  // an unrelated file that had since got the number.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// The drawing in an anonymous file in memory, read from its start.
bool drawing_in_memory(const std::string& drawing, Descriptor& input) {
  input.reset(memfd_create("drawing", MFD_CLOEXEC));
  if (input.get() < 0) return false;
  std::size_t done = 0;
  // write may take less than it is given, so the loop goes on from `done`; an interrupted call is
  // repeated.
  while (done < drawing.size()) {
    const ssize_t written = ::write(input.get(), drawing.data() + done, drawing.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  // The writes left the file position at the end, where dot would read an empty drawing.
  return lseek(input.get(), 0, SEEK_SET) == 0;
}

// Copies the pipe into `out` until dot closes it; false at the deadline.
bool copy_output(int pipe_fd, std::FILE* out, std::optional<double> deadline) {
  char buffer[65536];
  for (;;) {
    if (deadline) {
      const double left = *deadline - common::seconds_now();
      if (left <= 0) return false;
      pollfd entry{pipe_fd, POLLIN, 0};
      // The added millisecond keeps a short rest from being cut to 0, which would make the loop
      // spin: 0.0004 s gives 1 ms. The cap of a minute keeps a long limit within int; the loop
      // then simply waits again.
      const int ready = poll(&entry, 1, static_cast<int>(std::min(left * 1000.0 + 1, 60000.0)));
      if (ready < 0 && errno != EINTR) return true;  // the wait for dot reports what became of it
      // Nothing to read yet, or a signal came: go round and work out the time left afresh.
      if (ready <= 0) continue;
    }
    const ssize_t got = ::read(pipe_fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;
    std::fwrite(buffer, 1, static_cast<std::size_t>(got), out);  // a failed write is kept by the file
  }
}

}  // namespace

std::string dot_missing_reason() {
  return "Graphviz's dot program was not found on the PATH (install Graphviz to draw SVG and PNG files)";
}

bool render_picture(const std::string& drawing, const std::filesystem::path& picture_file, PictureFormat format,
                    std::optional<double> time_limit, std::string& error) {
  std::optional<double> deadline;
  if (time_limit) deadline = common::seconds_now() + *time_limit;
  Descriptor input;
  if (!drawing_in_memory(drawing, input)) {
    return fail(picture_file, std::string("cannot hold the drawing for dot: ") + std::strerror(errno), error);
  }
  common::AtomicFile file;
  std::string file_error;
  // Opened before dot is started, so a picture that cannot be created costs no layout run.
  if (!file.open(picture_file, file_error)) {
    return fail(picture_file, std::string("cannot create it: ") + std::strerror(file.failure_reason()), error);
  }
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0)
    return fail(picture_file, std::string("cannot start dot: ") + std::strerror(errno), error);
  Descriptor from_dot(pipe_ends[0]);
  Descriptor to_us(pipe_ends[1]);

  std::fflush(stdout);
  common::ChildStart start;
  start.argv = {kRenderer, format == PictureFormat::png ? "-Tpng" : "-Tsvg"};
  start.input = input.get();
  start.output = to_us.get();
  const pid_t pid = common::start_child(start);
  // errno must be read before another call can change it; ENOENT is taken to mean that dot is not
  // on the PATH.
  if (pid < 0 && errno == ENOENT) return fail(picture_file, dot_missing_reason(), error);
  if (pid < 0) return fail(picture_file, std::string("cannot start dot: ") + std::strerror(errno), error);
  // Our own copy of the write end must go, or the pipe would never report its end and copy_output
  // would wait on after dot had finished.
  to_us.reset();

  const bool in_time = copy_output(from_dot.get(), file.stream(), deadline);
  // dot may close its output and still run, so the deadline holds for the wait too; when the
  // copying already ran out of time, the wait gets a deadline of now.
  const common::ChildEnd end = common::wait_for_child(pid, in_time ? deadline : common::seconds_now());
  // Tested before the signal, since a dot killed for its time would otherwise be reported as
  // stopped by a signal.
  if (end.timed_out || !in_time) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", time_limit.value_or(0));
    return fail(picture_file,
                std::string("dot did not finish within the time limit of ") + seconds + " seconds and was stopped",
                error);
  }
  if (WIFSIGNALED(end.status)) {
    return fail(picture_file, "dot was stopped by signal " + std::to_string(WTERMSIG(end.status)), error);
  }
  if (!WIFEXITED(end.status) || WEXITSTATUS(end.status) != 0) {
    return fail(picture_file, "dot failed with exit status " + std::to_string(WEXITSTATUS(end.status)), error);
  }
  if (!file.commit(file_error)) {
    return fail(picture_file,
                std::string(file.creation_failed() ? "cannot create it: " : "cannot write it: ") +
                    std::strerror(file.failure_reason()),
                error);
  }
  return true;
}

}  // namespace netexport
