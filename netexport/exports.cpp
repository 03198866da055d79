/*
 * Checks and writes the files named in an ExportRequest. clashing_files and unwritable_exports
 * create nothing and return a message, so a run can call them before its long work; write_exports
 * comes last, when the network is there. It turns the network into text and passes the edge list,
 * the matrix and the DOT file to write_export_file and the pictures to render_picture, which both
 * report a failure as false with a reason in `error`.
 */
#include "netexport/exports.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/atomic_file.hpp"
#include "common/child_process.hpp"
#include "netexport/dot_drawing.hpp"
#include "netexport/edge_list.hpp"
#include "netexport/network_matrix.hpp"
#include "netexport/picture_render.hpp"

namespace netexport {

namespace fs = std::filesystem;

namespace {

// The same file under two names: the same device and inode when both exist
// (hard links, symbolic links), else the same path once both are made
// absolute with their existing parts resolved.
fs::path comparable(const fs::path& path) {
  std::error_code failure;
  const fs::path resolved = fs::weakly_canonical(path, failure);
  // When the existing parts cannot be resolved, the path is only made absolute and its dots are
  // taken out by text, so a comparison is still possible.
  return failure ? fs::absolute(path, failure).lexically_normal() : resolved;
}

bool same_file(const fs::path& a, const fs::path& b) {
  struct stat first {};
  struct stat second {};
  // stat follows symbolic links, so a link and its target compare equal here. Both files must
  // exist for this test; with one missing, only the paths can be compared.
  if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }
  return comparable(a) == comparable(b);
}

// Why a file cannot be created at `path`, or nothing when it can be, as far
// as can be told without creating it: a directory cannot be replaced, and
// the folder must exist and take new files.
std::optional<int> cannot_create(const fs::path& path) {
  struct stat target {};
  if (::stat(path.c_str(), &target) == 0) {
    // An existing regular file passes on to the folder check: it is replaced by a rename, so its
    // own write permission does not matter.
    if (S_ISDIR(target.st_mode)) return EISDIR;
    // A device or pipe is written in place, so here the permission of the target itself counts and
    // the folder's does not.
    if (!S_ISREG(target.st_mode)) return access(path.c_str(), W_OK) == 0 ? std::nullopt : std::optional<int>(errno);
  }
  // A bare name such as "net.dot" has an empty parent path, which access would refuse; it stands
  // for the current folder.
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  // Making the temporary and renaming it need both write and search permission on the folder.
  if (access(folder.c_str(), W_OK | X_OK) != 0) return errno;
  return std::nullopt;
}

}  // namespace

bool write_export_file(const fs::path& path, const std::string& text, std::string& error) {
  common::AtomicFile file;
  std::string file_error;
  if (file.open(path, file_error)) {
    std::fwrite(text.data(), 1, text.size(), file.stream());  // a failed write is kept by the file
    if (file.commit(file_error)) return true;
  }
  // Reached when either the open or the commit failed; creation_failed tells which wording fits,
  // and `error` is left alone on success.
  error = std::string(file.creation_failed() ? "cannot create " : "cannot write ") + path.string() + ": " +
          std::strerror(file.failure_reason());
  return false;
}

// Writes in a fixed order and stops at the first failure; files finished before it stay in place.
// The matrix and edge list share the threshold, while request.drawing only shapes the drawing.
bool write_exports(const ExportRequest& request, const NamedNetwork& network, std::string& error) {
  if (request.edges_file &&
      !write_export_file(*request.edges_file, edge_list_text(network, request.threshold), error)) {
    return false;
  }
  if (request.matrix_file &&
      !write_export_file(*request.matrix_file, network_matrix_text(network, request.threshold), error)) {
    return false;
  }
  if (!request.dot_file && !request.svg_file && !request.png_file) return true;
  // Built once, so that the DOT file and both pictures show the same drawing. The time limit is
  // handed to each render_picture call and so counts anew for each picture.
  const std::string drawing = dot_drawing_text(network, request.threshold, request.drawing);
  if (request.dot_file && !write_export_file(*request.dot_file, drawing, error)) return false;
  if (request.svg_file && !render_picture(drawing, *request.svg_file, PictureFormat::svg, request.time_limit, error)) {
    return false;
  }
  return !request.png_file || render_picture(drawing, *request.png_file, PictureFormat::png, request.time_limit, error);
}

std::string unwritable_exports(const ExportRequest& request) {
  // Tells a picture by the address of the request's member, not by its path, so the loop below
  // must pass pointers to the members themselves.
  const auto picture = [&](const std::optional<fs::path>* path) {
    return path == &request.svg_file || path == &request.png_file;
  };
  for (const auto* path :
       {&request.edges_file, &request.matrix_file, &request.dot_file, &request.svg_file, &request.png_file}) {
    if (!*path) continue;
    if (const auto reason = cannot_create(**path)) {
      return (picture(path) ? "cannot draw " + (*path)->string() + ": cannot create it: "
                            : "cannot create " + (*path)->string() + ": ") +
             std::strerror(*reason);
    }
  }
  // Looked up only after every path has passed, and only when a picture is wanted: a run without
  // pictures does not need dot.
  for (const auto* path : {&request.svg_file, &request.png_file}) {
    if (*path && !common::find_program("dot")) return "cannot draw " + (*path)->string() + ": " + dot_missing_reason();
  }
  return {};
}

std::string clashing_files(const ExportRequest& request, const std::vector<OwnFile>& own_files) {
  std::vector<OwnFile> files = own_files;
  const std::pair<const char*, const std::optional<fs::path>*> requested[] = {{"--edges", &request.edges_file},
                                                                              {"--matrix", &request.matrix_file},
                                                                              {"--dot", &request.dot_file},
                                                                              {"--svg", &request.svg_file},
                                                                              {"--png", &request.png_file}};
  for (const auto& [option, path] : requested) {
    if (!*path) continue;
    for (const OwnFile& earlier : files) {
      if (same_file(**path, earlier.path)) {
        return std::string(option) + " " + (*path)->string() + " names the same file as " + earlier.role;
      }
    }
    // Each accepted request joins the list, so later ones are compared with it as well as with the
    // program's own files. With --dot a.txt --svg a.txt the second is reported: "--svg a.txt names
    // the same file as --dot a.txt".
    files.push_back({std::string(option) + " " + (*path)->string(), **path});
  }
  return {};
}

}  // namespace netexport
