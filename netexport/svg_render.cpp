/*
 * Has dot turn a DOT file into an SVG file, both named on its command line, and waits for it to
 * end. Since dot writes the SVG itself, the failure paths go through fail, which clears away a
 * partial file before it sets the message.
 */
#include "netexport/svg_render.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "netexport/exports.hpp"

extern char** environ;

namespace netexport {

namespace {

constexpr const char* kRenderer = "dot";

bool fail(const std::filesystem::path& svg_file, const std::string& reason, std::string& error) {
  remove_partial_file(svg_file);
  error = "cannot draw " + svg_file.string() + ": " + reason;
  return false;
}

}  // namespace

bool render_svg(const std::filesystem::path& dot_file, const std::filesystem::path& svg_file, std::string& error) {
  const std::string svg = svg_file.string();
  const std::string dot = dot_file.string();
  // The entries point into `svg` and `dot`, which must live until the spawn; the null pointer ends
  // the list.
  const char* argv[] = {kRenderer, "-Tsvg", "-o", svg.c_str(), dot.c_str(), nullptr};
  std::fflush(stdout);
  pid_t pid = 0;
  // posix_spawnp takes the arguments as char* const[]; it does not change them.
  const int start = posix_spawnp(&pid, kRenderer, nullptr, nullptr, const_cast<char* const*>(argv), environ);
  // posix_spawnp returns the error number instead of setting errno, so `start` is what gets tested
  // and printed.
  if (start == ENOENT) {
    return fail(svg_file, "Graphviz's dot program was not found on the PATH (install Graphviz to draw SVG files)",
                error);
  }
  if (start != 0) return fail(svg_file, std::string("cannot start dot: ") + std::strerror(start), error);
  int status = 0;
  // A signal to this program can interrupt the wait while dot still runs, so EINTR only repeats
  // it.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return fail(svg_file, std::string("cannot wait for dot: ") + std::strerror(errno), error);
  }
  if (WIFSIGNALED(status))
    return fail(svg_file, "dot was stopped by signal " + std::to_string(WTERMSIG(status)), error);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return fail(svg_file, "dot failed with exit status " + std::to_string(WEXITSTATUS(status)), error);
  }
  return true;
}

}  // namespace netexport
