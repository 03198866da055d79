// The network files a run writes on request, after its own outputs and only
// when it has a network: the edge list (edge_list.hpp), the DOT drawing
// (dot_drawing.hpp), its SVG and PNG renderings (picture_render.hpp) and the
// network matrix (network_matrix.hpp). One threshold applies to them all, so
// the picture shows the first edges of the table; the drawing's choice (its
// most edges and least score) applies to the drawing and its renderings.
//
// Each file is written as TRN.dat is (common/atomic_file.hpp): to a
// temporary beside it, renamed over the old one only when complete, so a
// kill, a full disk or a failing dot leaves the earlier file as it was. A
// symbolic link named as an export is replaced by the file, as TRN.dat's is;
// a device (/dev/stdout, say) is written in place. The SVG is rendered from
// the drawing in memory (picture_render.hpp). The first file that cannot be
// written ends the writing with the reason.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "netexport/dot_drawing.hpp"
#include "netexport/named_network.hpp"

namespace netexport {

struct ExportRequest {
  std::optional<std::filesystem::path> edges_file;
  std::optional<std::filesystem::path> dot_file;
  std::optional<std::filesystem::path> svg_file;
  std::optional<std::filesystem::path> png_file;
  std::optional<std::filesystem::path> matrix_file;  // the network matrix (network_matrix.hpp), table path only
  double threshold = 0;                              // >= 0; an edge needs |strength| > threshold
  DrawingChoice drawing;                             // the edges drawn (--top, --draw-min-score)
  std::optional<double> time_limit;                  // seconds dot may run (--solver-time-limit); none: no limit

  bool any() const { return edges_file || dot_file || svg_file || png_file || matrix_file; }
};

// `text` written whole to `path` as every export is; false with the reason
// in `error` when it could not be.
bool write_export_file(const std::filesystem::path& path, const std::string& text, std::string& error);

// False with the reason in `error` when a file could not be written.
bool write_exports(const ExportRequest& request, const NamedNetwork& network, std::string& error);

// Empty when every requested file can be created, as far as that can be
// told before any work (its folder exists and takes files; it is not a
// folder) and, for a picture, dot is on the PATH; otherwise the message that
// writing it would give. Lets a run stop before it solves.
std::string unwritable_exports(const ExportRequest& request);

// A file the program reads or writes on its own, under the name a message
// uses for it.
struct OwnFile {
  std::string role;
  std::filesystem::path path;
};

// Empty when every requested file is a file of its own; otherwise a message
// naming the two uses of the same file (two requests, or a request and one of
// `own_files`), which would overwrite one with the other. Two names are the
// same file when they have the same device and inode (a hard or symbolic
// link) or, for a file not made yet, the same resolved path.
std::string clashing_files(const ExportRequest& request, const std::vector<OwnFile>& own_files);

}  // namespace netexport
