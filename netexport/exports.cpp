#include "netexport/exports.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "netexport/dot_drawing.hpp"
#include "netexport/edge_list.hpp"
#include "netexport/svg_render.hpp"

namespace netexport {

namespace fs = std::filesystem;

void remove_partial_file(const fs::path& path) {
  // Only a regular file: a device or pipe named as the output stays.
  std::error_code ignored;
  if (fs::is_regular_file(fs::symlink_status(path, ignored))) fs::remove(path, ignored);
}

namespace {

bool write_text(const fs::path& path, const std::string& text, std::string& error) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    error = "cannot create " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const int write_errno = errno;
  const bool closed = std::fclose(out) == 0;
  if (written && closed) return true;
  error = "cannot write " + path.string() + ": " + std::strerror(written ? errno : write_errno);
  remove_partial_file(path);
  return false;
}

// A DOT file of its own for an SVG that was asked for without one.
bool render_through_temporary(const std::string& drawing, const fs::path& svg_file, std::string& error) {
  std::error_code failure;
  const fs::path directory = fs::temp_directory_path(failure);
  std::string name = (failure ? fs::path("/tmp") : directory) / "network-XXXXXX.dot";
  const int fd = mkstemps(name.data(), 4);
  if (fd < 0) {
    error = "cannot draw " + svg_file.string() + ": cannot create a temporary DOT file: " + std::strerror(errno);
    return false;
  }
  close(fd);
  const bool drawn = write_text(name, drawing, error) && render_svg(name, svg_file, error);
  std::error_code ignored;
  fs::remove(name, ignored);
  return drawn;
}

// The same file under two names compares equal once both are made absolute
// with their existing parts resolved.
fs::path comparable(const fs::path& path) {
  std::error_code failure;
  const fs::path resolved = fs::weakly_canonical(path, failure);
  return failure ? fs::absolute(path, failure).lexically_normal() : resolved;
}

}  // namespace

bool write_exports(const ExportRequest& request, const NamedNetwork& network, std::string& error) {
  if (request.edges_file && !write_text(*request.edges_file, edge_list_text(network, request.threshold), error)) {
    return false;
  }
  if (!request.dot_file && !request.svg_file) return true;
  const std::string drawing = dot_drawing_text(network, request.threshold);
  if (request.dot_file && !write_text(*request.dot_file, drawing, error)) return false;
  if (!request.svg_file) return true;
  if (request.dot_file) return render_svg(*request.dot_file, *request.svg_file, error);
  return render_through_temporary(drawing, *request.svg_file, error);
}

std::string clashing_files(const ExportRequest& request, const std::vector<OwnFile>& own_files) {
  std::vector<OwnFile> files = own_files;
  const std::pair<const char*, const std::optional<fs::path>*> requested[] = {
      {"--edges", &request.edges_file}, {"--dot", &request.dot_file}, {"--svg", &request.svg_file}};
  for (const auto& [option, path] : requested) {
    if (!*path) continue;
    for (const OwnFile& earlier : files) {
      if (comparable(**path) == comparable(earlier.path)) {
        return std::string(option) + " " + (*path)->string() + " names the same file as " + earlier.role;
      }
    }
    files.push_back({std::string(option) + " " + (*path)->string(), **path});
  }
  return {};
}

}  // namespace netexport
